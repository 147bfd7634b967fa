#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reader/model/report_line_source.h"
#include "reader/model/scan_items.h"

// A deciphered report taken apart into what support staff look at. Texts are UTF-8; every item
// keeps the number of the report line it came from (counted from 1) so that findings can point at
// their evidence.

struct ReportLine {
    std::size_t number = 0;
    std::string text;
    bool operator==(const ReportLine&) const = default;
};

// A line as the parser passes it on: its text lives only until the next line, and is copied into a
// ReportLine only where the model keeps it (most lines are only looked at).
struct ReportLineView {
    std::size_t number = 0;
    std::string_view text;
    operator ReportLine() const { return {number, std::string(text)}; }
};

enum class ReportStatus {
    kOk,          // a header and every stage up to the end of the drive scan, last line ended
    kCutShort,    // began like a report but ends before the end of its drive scan, or inside a line
    kNotAReport,  // begins neither with the header nor with the error block
    kRunFailed,   // begins with the error block of a failed run
};

// Where the code page used for the report's bytes came from.
enum class CodePageSource {
    kLanguage,         // recognised from the header's language line
    kOption,           // given by the user
    kUnknownLanguage,  // the language line names no language we know: the western default
    kNoLanguageLine,   // no header (failed run, not a report): the western default
    kUtf8,             // the text is UTF-8 (a Windows whose ANSI code page is 65001)
};

struct HeaderField {
    std::string value;
    std::size_t line = 0;
};

struct ReportHeader {
    HeaderField programVersion;
    HeaderField performedOn;
    HeaderField windowsType;  // the release name without the server suffix
    bool server = false;
    HeaderField windowsVersion;
    HeaderField language;
    HeaderField dateSeparator;
    HeaderField decimalSeparator;
    HeaderField thousandSeparator;
    HeaderField timeSeparator;
};

// Which part of the report a line belongs to, in report order.
enum class ReportSection { kStart, kHeader, kErrorBlock, kProducts, kWriteTests, kVirtualStore, kSettingsFiles, kScan };

struct RunError {
    ReportLine step;   // text: the step name alone
    // What the step line says the run stopped in: a stage, or kHeader for the header step, which
    // comes after every stage; nothing when the line is missing, cut or names no step.
    std::optional<ReportSection> stoppedIn;
    // text: the failure's message alone, its lines joined by CR LF, as far as kHeldMessageBytes go
    // (a made-up report may hold a message of any length); the rest is read back where shown whole.
    ReportLine error;
    bool errorWhole = true;  // error.text holds the whole message
    // The message's last line: it may run over several, error.number to here. A range, so the
    // evidence can name every line without holding their texts twice.
    std::size_t errorLastLine = 0;
};

// How much of a failed run's message the parsed report holds: a real one is a line or three.
inline constexpr std::size_t kHeldMessageBytes = 4096;

// The folder line that follows every special-folder lookup.
struct FolderLine {
    std::string label;   // "CSIDL_APPDATA" (without " = ")
    std::string folder;  // the path, or "Unable to get folder"
    bool found = false;
    std::size_t line = 0;
};

struct Product {
    std::string path;
    std::string version;
    std::size_t line = 0;
};

struct ProductStage {
    FolderLine programFiles;
    std::vector<Product> products;
    std::optional<ReportLine> noProductsLine;  // "-No Velmora products found"
    bool complete = false;                     // the next stage's heading was reached
};

struct DataFolder {
    FolderLine folder;
    std::vector<ReportLine> steps;      // the write test's "- " lines
    std::optional<ReportLine> verdict;  // "Write test ok!" or "WRITE TEST KO!"
    bool writeTestOk = false;
};

struct VirtualStoreOutcome {
    enum class Kind { kNone, kDeleted, kUnableToDelete, kErrorDeleting };
    Kind kind = Kind::kNone;
    std::string path;
    std::optional<ReportLine> line;
};

// A settings file's text is the report's lines firstTextLine on, textLines of them, joined by CR LF:
// it is read back from the report when an output writes it (SettingsFileText), never held.
struct SettingsFile {
    std::string name;  // the upper-cased name between the frames
    std::size_t line = 0;
    std::size_t firstTextLine = 0;
    std::size_t textLines = 0;
    bool read = true;  // false: the stage stopped at this file, its text is missing
    bool complete = true;  // false: the report ends inside its text, whose end is missing
};

// A library or program of the drive scan as its list hands it: views of the list's own texts.
struct Library {
    std::string_view name;  // as the file system listed it
    std::string_view version;
    std::string_view folder;  // with its trailing backslash
    std::size_t line = 0;
};

struct Program {
    std::string_view name;
    std::string_view folder;
    std::size_t line = 0;
};

using LibraryList = ScanItems<Library, 3>;
using ProgramList = ScanItems<Program, 2>;

struct ParsedReport {
    ReportStatus status = ReportStatus::kNotAReport;
    ReportSection lastSection = ReportSection::kStart;
    unsigned codePage = 1252;
    CodePageSource codePageSource = CodePageSource::kNoLanguageLine;
    std::size_t lineCount = 0;
    bool lastLineEnded = true;
    // The report ends before the program finished writing it: a cut-short report, and a failed run's
    // report whose last line has no end.
    bool cutShort = false;
    bool scanComplete = false;  // the drive scan's lines reach the end of its form
    // The last line when the report ends inside it: never taken as a step, a verdict or an item.
    std::optional<ReportLine> unendedLine;

    std::optional<ReportHeader> header;
    std::optional<RunError> runError;
    std::optional<ProductStage> products;
    std::vector<DataFolder> dataFolders;
    std::optional<VirtualStoreOutcome> virtualStore;  // present once its heading was reached
    std::vector<SettingsFile> settingsFiles;
    LibraryList libraries;
    ProgramList programs;
    // The error lines printed after the scan results, by their numbers (a scan may print millions),
    // their texts read back when looked at.
    NumberRuns errors;
    // Lines that fit nowhere in the layout (a damaged report); kept so that nothing is hidden, by
    // their numbers only (a made-up report may be nothing else), their texts read back when shown.
    NumberRuns unrecognised;
    // The report's own lines, read again for the texts that the parse does not keep.
    std::shared_ptr<const ReportLineSource> lines;

    // Whether the report got to a stage: a stage not reached has no outcome at all (the products,
    // the VirtualStore outcome and the settings files of a stage reached may still be empty).
    bool Reached(ReportSection section) const { return lastSection >= section; }
    // Whether the run went past a stage: every stage of a run that did not fail; of a failed run, the
    // stages before the one its step line names (all of them at the header step), or, when the line
    // names none, those before the last stage the report shows.
    bool RunPassed(ReportSection section) const
    {
        if (!runError)
            return true;
        if (!runError->stoppedIn)
            return section < lastSection;
        return *runError->stoppedIn == ReportSection::kHeader || section < *runError->stoppedIn;
    }
    // Whether the run went past a stage and the report goes on past it (the drive scan: to its end),
    // so that what the stage shows is its whole outcome: nothing found means none, not a stage the
    // report or the run ends inside.
    bool Finished(ReportSection section) const
    {
        return RunPassed(section) &&
               (lastSection > section || (section == ReportSection::kScan && scanComplete));
    }
};

// A data folder's write test as the outputs name it: "ok" or "KO" after its verdict line, "no folder"
// when the folder lookup failed, "not finished" when the verdict is missing.
const char* WriteTestVerdictName(bool ok);
const char* WriteTestOutcomeName(const DataFolder& folder);

// How texts are read back: converted (ReportLineSource::Read) or as the report holds them (ReadBytes).
using ReadLinesOf = void (ReportLineSource::*)(std::size_t first, std::size_t last,
                                               const ReportLineSource::Take& take) const;
// The same for lines in pieces (ReadPieces, ReadBytePieces).
using ReadPiecesOf = void (ReportLineSource::*)(std::size_t first, std::size_t last,
                                                const ReportLineSource::TakePiece& take) const;

// A settings file's text line by line (number and text), read back from the report; its first
// maxLines lines only when given.
void ReadSettingsText(const ParsedReport& report, const SettingsFile& file, const ReportLineSource::Take& take,
                      std::size_t maxLines = std::numeric_limits<std::size_t>::max(),
                      ReadLinesOf how = &ReportLineSource::Read);
// The same with each line in pieces: a settings text's line may be as long as the report.
void ReadSettingsTextPieces(const ParsedReport& report, const SettingsFile& file,
                            const ReportLineSource::TakePiece& take,
                            std::size_t maxLines = std::numeric_limits<std::size_t>::max(),
                            ReadPiecesOf how = &ReportLineSource::ReadPieces);
// Lines by their numbers (rising), read back from the report; the first maxLines only when given.
void ReadNumberedLines(const ParsedReport& report, const NumberRuns& numbers, const ReportLineSource::Take& take,
                       std::size_t maxLines = std::numeric_limits<std::size_t>::max());
// Reads a failed run's whole message back from the report, line by line, each without the line
// end between them (the first without its "-Error = ").
void ReadRunErrorMessage(const ParsedReport& report, const ReportLineSource::Take& take,
                         ReadLinesOf how = &ReportLineSource::Read);
// The same with each line in pieces: a message's line may be as long as the report.
void ReadRunErrorMessagePieces(const ParsedReport& report, const ReportLineSource::TakePiece& take,
                               ReadPiecesOf how = &ReportLineSource::ReadPieces);
// Lines by their numbers (rising), each in pieces; the first maxLines only when given.
void ReadNumberedLinePieces(const ParsedReport& report, const NumberRuns& numbers,
                            const ReportLineSource::TakePiece& take,
                            std::size_t maxLines = std::numeric_limits<std::size_t>::max(),
                            ReadPiecesOf how = &ReportLineSource::ReadPieces);
// The whole text, lines joined by CR LF as in the report: for what needs it at once (a test).
std::string SettingsFileText(const ParsedReport& report, const SettingsFile& file);


const char* StatusName(ReportStatus status);
const char* SectionName(ReportSection section);
const char* CodePageSourceName(CodePageSource source);
const char* VirtualStoreKindName(VirtualStoreOutcome::Kind kind);
