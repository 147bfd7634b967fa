/*
 * DriveScanParser runs a small state machine over the lines after "Scanning...". Line moves
 * through the group lines, their entries, an empty-line gap and the error lines, adding entries
 * straight into the shared ParsedReport. Begin records the sizes of the report's lists. GiveBack
 * cuts those lists back to the recorded sizes and rebuilds the lines taken, in file order.
 * Complete and MayBegin judge where a report may end.
 */
#include "reader/parse/drive_scan_parse.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "reader/base/ascii_text.h"
#include "report_format/report_lines.h"

namespace {

const std::string kLibraryGroupLine = ScanGroupLine<char>(kLibraryGroup);
const std::string kProgramGroupLine = ScanGroupLine<char>(kProgramGroup);
constexpr std::array<std::string_view, 3> kErrorPrefixes = {kScanFolderErrorPrefix, kScanDriveErrorPrefix,
                                                            kNoFileVersionPrefix};

// Where the folder begins in "name in X:\...": a file name holds no colon or backslash, so the first
// " in " followed by a drive root ends the name even when the name itself holds " in ".
std::size_t FolderStart(std::string_view rest)
{
    constexpr std::string_view kIn = kProgramFolderSeparator;
    for (std::size_t at = rest.find(kIn); at != std::string_view::npos; at = rest.find(kIn, at + 1)) {
        std::string_view folder = rest.substr(at + kIn.size());
        if (folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\')
            return at;
    }
    // When no occurrence is followed by a drive root, the first occurrence is used; npos is
    // returned only if the separator is absent.
    return rest.find(kIn);
}

// name + " (" + version + ") in " + folder. Whatever the split, the parts make the line again.
std::optional<Library> ParseLibrary(const ReportLineView& line)
{
    std::optional<std::string_view> rest = After(line.text, kLibraryFoundPrefix);
    if (!rest)
        return std::nullopt;
    constexpr std::string_view kOpen = kLibraryVersionOpen;
    constexpr std::string_view kClose = kLibraryVersionClose;
    std::size_t open = rest->find(kOpen);
    // Close is searched for only after open, so a line lacking either is not a library line.
    std::size_t close = open == std::string_view::npos ? open : rest->find(kClose, open);
    if (close == std::string_view::npos)
        return std::nullopt;
    std::size_t version = open + kOpen.size();
    // The split is made at the first opening and the first closing after it; any later ones stay
    // in the folder.
    return Library{rest->substr(0, open), rest->substr(version, close - version), rest->substr(close + kClose.size()),
                   line.number};
}

std::optional<Program> ParseProgram(const ReportLineView& line)
{
    std::optional<std::string_view> rest = After(line.text, kProgramFoundPrefix);
    if (!rest)
        return std::nullopt;
    std::size_t at = FolderStart(*rest);
    if (at == std::string_view::npos)
        return std::nullopt;
    return Program{rest->substr(0, at), rest->substr(at + kProgramFolderSeparator.size()), line.number};
}

bool IsErrorLine(std::string_view text)
{
    return std::any_of(kErrorPrefixes.begin(), kErrorPrefixes.end(),
                       [&](std::string_view prefix) { return text.starts_with(prefix); });
}

}  // namespace

DriveScanParser::DriveScanParser(ParsedReport& report) : report_(report) {}

void DriveScanParser::Begin()
{
    state_ = State::kStart;
    structure_.clear();
    // These are sizes, not pointers: GiveBack removes only what was appended past them, so entries
    // added before Begin survive.
    firstLibrary_ = report_.libraries.size();
    firstProgram_ = report_.programs.size();
    firstError_ = report_.errors.size();
}

bool DriveScanParser::Line(const ReportLineView& line)
{
    const std::string_view text = line.text;
    std::optional<State> next;
    switch (state_) {
    case State::kStart:
        // The program writes both group lines; a report without the first still reads as a scan.
        if (text == kLibraryGroupLine)
            next = State::kLibraries;
        else if (text == kProgramGroupLine)
            next = State::kPrograms;
        else if (text.empty())
            next = State::kGap;
        break;
    case State::kLibraries:
        if (std::optional<Library> library = ParseLibrary(line)) {
            // Entries are not kept in structure_; GiveBack rebuilds their text from the report's
            // own entry.
            report_.libraries.Add({library->name, library->version, library->folder}, library->line);
            return true;
        }
        // An empty line is not allowed between libraries and the program group, so it ends the
        // scan here.
        if (text == kProgramGroupLine)
            next = State::kPrograms;
        break;
    case State::kPrograms:
        if (std::optional<Program> program = ParseProgram(line)) {
            report_.programs.Add({program->name, program->folder}, program->line);
            return true;
        }
        if (text.empty())
            next = State::kGap;
        break;
    case State::kGap:
        // Only a second empty line continues the scan; a scan left in kGap is not complete.
        if (text.empty())
            next = State::kErrorsNext;
        break;
    case State::kErrorsNext:
    case State::kErrors:
        // Error lines are kept only by number. The first one moves kErrorsNext to kErrors, which
        // Complete accepts.
        if (IsErrorLine(text)) {
            report_.errors.push_back(line.number);
            state_ = State::kErrors;
            return true;
        }
        break;
    }
    // Returning false takes nothing and leaves the state unchanged. The caller decides whether the
    // scan was real.
    if (!next)
        return false;
    state_ = *next;
    structure_.push_back(line);
    return true;
}

DriveScanParser::GivenBack DriveScanParser::GiveBack()
{
    GivenBack given;
    std::vector<ReportLine>& lines = given.lines;
    lines = std::move(structure_);
    for (std::size_t i = firstLibrary_; i < report_.libraries.size(); ++i) {
        const Library library = report_.libraries[i];
        lines.push_back({library.line, LibraryFoundLine<char>(library.name, library.version, library.folder)});
    }
    for (std::size_t i = firstProgram_; i < report_.programs.size(); ++i) {
        const Program program = report_.programs[i];
        lines.push_back({program.line, ProgramFoundLine<char>(program.name, program.folder)});
    }
    // Only indexes from firstError_ on belong to this scan.
    report_.errors.ForEach([&](std::size_t index, std::size_t number) {
        if (index >= firstError_)
            given.errorLines.push_back(number);
    });
    report_.libraries.resize(firstLibrary_);
    report_.programs.resize(firstProgram_);
    report_.errors.resize(firstError_);
    // Structure lines and rebuilt entries are gathered apart, so sorting by number restores the
    // order they had in the file.
    std::sort(lines.begin(), lines.end(), [](const ReportLine& a, const ReportLine& b) { return a.number < b.number; });
    Begin();
    return given;
}

bool DriveScanParser::Complete() const
{
    // kStart means nothing followed "Scanning...". kPrograms means the program group was reached,
    // with or without entries. kLibraries, kGap and kErrorsNext leave a form unfinished.
    return state_ == State::kStart || state_ == State::kPrograms || state_ == State::kErrors;
}

bool DriveScanParser::MayBegin(std::string_view unended)
{
    const std::array<std::string_view, 7> beginnings = {kLibraryGroupLine, kProgramGroupLine, kLibraryFoundPrefix,
                                                        kProgramFoundPrefix, kScanFolderErrorPrefix,
                                                        kScanDriveErrorPrefix, kNoFileVersionPrefix};
    return std::any_of(beginnings.begin(), beginnings.end(), [&](std::string_view beginning) {
        // The check works both ways: a cut line may still be a prefix of a beginning, or may run
        // past one into its value. An empty text matches every beginning.
        return beginning.starts_with(unended) || unended.starts_with(beginning);
    });
}
