#include "reader/compare/settings_text_diff.h"

#include <cstdint>

#include "reader/compare/line_hash.h"
#include "reader/compare/read_back_lines.h"
#include "reader/compare/side_by_side_lines.h"

namespace {

// A text read back line by line (numbers in the text, from 1).
ReadLine TextLines(const SettingsText& text)
{
    return ReadBackLines(text.report, [first = text.file.firstTextLine](std::size_t number) { return first + number - 1; });
}

// Each line's hash. A line as long as the report is hashed as its pieces are read back (LinePieceHash
// gives LineHash's value); a test's own hash function takes each line whole.
std::vector<std::uint64_t> LineHashes(const SettingsText& text, LineHasher hash)
{
    std::vector<std::uint64_t> hashes;
    hashes.reserve(text.file.textLines);
    if (hash != LineHash) {
        ReadSettingsText(text.report, text.file, [&](std::size_t, std::string_view line) { hashes.push_back(hash(line)); });
        return hashes;
    }
    LinePieceHash hasher;
    ReadSettingsTextPieces(text.report, text.file, [&](std::size_t, std::string_view piece, bool ends) {
        hasher.Add(piece);
        if (ends) {
            hashes.push_back(hasher.Value());
            hasher = LinePieceHash();
        }
    });
    return hashes;
}

}  // namespace

// Each pair of lines is read in pieces (a line may be as long as the report). Two texts of one code
// page are compared by their bytes; but the code page may read different bytes alike (all that it
// leaves undefined becomes U+FFFD), so from the first pair whose bytes differ on, pairs are compared
// converted (reading that pair again once).
bool SameSettingsText(const SettingsText& a, const SettingsText& b)
{
    if (a.file.textLines != b.file.textLines)
        return false;
    // One file of one report against itself (a report compared with itself): the same text. Files
    // of one report are never compared otherwise (their keys match only themselves).
    if (&a.report == &b.report && &a.file == &b.file)
        return true;
    if (!a.report.lines || !b.report.lines)
        return a.report.lines == b.report.lines;
    bool byBytes = a.report.codePage == b.report.codePage;
    for (std::size_t number = 0; number < a.file.textLines; ++number) {
        const std::size_t lineOfA = a.file.firstTextLine + number;
        const std::size_t lineOfB = b.file.firstTextLine + number;
        if (byBytes && SameLine(*a.report.lines, lineOfA, *b.report.lines, lineOfB, false))
            continue;
        byBytes = false;
        if (!SameLine(*a.report.lines, lineOfA, *b.report.lines, lineOfB, true))
            return false;
    }
    return true;
}

ChangedLines SettingsLinesChanged(const SettingsText& before, const SettingsText& after, LineHasher hash)
{
    std::vector<LineRun> runs = HashDiff(LineHashes(before, hash), LineHashes(after, hash));
    return [before, after, runs = std::move(runs)](const TakeLineChange& take) {
        WalkLineDiff(runs, before.file.textLines, TextLines(before), after.file.textLines, TextLines(after), take);
    };
}
