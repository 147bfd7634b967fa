#include "reader/compare/settings_text_diff.h"

#include <cstdint>

#include "reader/parse/report_line_decode.h"

namespace {

// A text read back line by line (numbers in the text, from 1): one line at a time, into the reader's
// own buffer (two readers may read one report); converted, or as how reads it.
ReadLine TextLines(const SettingsText& text, ReadLinesOf how = &ReportLineSource::Read)
{
    return [&report = text.report, first = text.file.firstTextLine, how,
            line = std::string()](std::size_t number) mutable -> std::string_view {
        line.clear();
        const std::size_t at = first + number - 1;
        if (report.lines)
            (report.lines.get()->*how)(at, at, [&](std::size_t, std::string_view read) { line = read; });
        return line;
    };
}

// Two texts of one code page, side by side: lines of equal bytes are equal, and only a pair whose
// bytes differ is converted to be compared (the code page may read different bytes alike: all that
// it leaves undefined becomes U+FFFD).
bool SameLinesOfOneCodePage(std::size_t count, const SettingsText& a, const SettingsText& b)
{
    ReportLineDecoder decoder(a.report.codePage);
    const ReadLine bytesOfA = TextLines(a, &ReportLineSource::ReadBytes);
    const ReadLine bytesOfB = TextLines(b, &ReportLineSource::ReadBytes);
    for (std::size_t number = 1; number <= count; ++number) {
        const std::string_view lineOfA = bytesOfA(number);
        const std::string_view lineOfB = bytesOfB(number);
        if (lineOfA != lineOfB && decoder.Utf8(lineOfA) != decoder.Decode(lineOfB))
            return false;
    }
    return true;
}

std::vector<std::uint64_t> LineHashes(const SettingsText& text, LineHasher hash)
{
    std::vector<std::uint64_t> hashes;
    hashes.reserve(text.file.textLines);
    ReadSettingsText(text.report, text.file, [&](std::size_t, std::string_view line) { hashes.push_back(hash(line)); });
    return hashes;
}

}  // namespace

bool SameSettingsText(const SettingsText& a, const SettingsText& b)
{
    if (a.file.textLines != b.file.textLines)
        return false;
    // One file of one report against itself (a report compared with itself): the same text.
    if (&a.report == &b.report && &a.file == &b.file)
        return true;
    if (a.report.codePage == b.report.codePage)
        return SameLinesOfOneCodePage(a.file.textLines, a, b);
    return SameLines(a.file.textLines, TextLines(a), TextLines(b));
}

ChangedLines SettingsLinesChanged(const SettingsText& before, const SettingsText& after, LineHasher hash)
{
    std::vector<LineRun> runs = HashDiff(LineHashes(before, hash), LineHashes(after, hash));
    return [before, after, runs = std::move(runs)](const TakeLineChange& take) {
        WalkLineDiff(runs, before.file.textLines, TextLines(before), after.file.textLines, TextLines(after), take);
    };
}
