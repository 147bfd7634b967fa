/*
 * Turns parts of a ParsedReport into what outputs need: names for its enumerations and for
 * write-test outcomes, and texts that the parse keeps only as line numbers, read back through
 * report.lines. Each reader works out an inclusive range of report lines and hands it to a
 * ReportLineSource member that the caller picks, converted or raw, whole lines or pieces. Each
 * reader does nothing when the report has no line source. The run-error readers also strip the
 * message prefix from the first line, and SettingsFileText joins a settings file's lines into one
 * string.
 */
#include "reader/model/report_model.h"

#include <algorithm>

#include "reader/base/ascii_text.h"
#include "report_format/report_lines.h"

const char* WriteTestVerdictName(bool ok)
{
    return ok ? "ok" : "KO";
}

const char* WriteTestOutcomeName(const DataFolder& folder)
{
    // The folder lookup is checked first, so a folder that was not found reads "no folder"
    // whatever the verdict fields hold.
    if (!folder.folder.found)
        return "no folder";
    if (!folder.verdict)
        return "not finished";
    return WriteTestVerdictName(folder.writeTestOk);
}

void ReadSettingsText(const ParsedReport& report, const SettingsFile& file, const ReportLineSource::Take& take,
                      std::size_t maxLines, ReadLinesOf how)
{
    const std::size_t lines = std::min(file.textLines, maxLines);
    if (lines && report.lines)
        (report.lines.get()->*how)(file.firstTextLine, file.firstTextLine + lines - 1, take);
}

void ReadSettingsTextPieces(const ParsedReport& report, const SettingsFile& file,
                            const ReportLineSource::TakePiece& take, std::size_t maxLines, ReadPiecesOf how)
{
    // This is the same inclusive, capped range as ReadSettingsText, with a callback that takes
    // pieces.
    const std::size_t lines = std::min(file.textLines, maxLines);
    if (lines && report.lines)
        (report.lines.get()->*how)(file.firstTextLine, file.firstTextLine + lines - 1, take);
}

void ReadNumberedLinePieces(const ParsedReport& report, const NumberRuns& numbers,
                            const ReportLineSource::TakePiece& take, std::size_t maxLines, ReadPiecesOf how)
{
    if (!report.lines)
        return;
    // Each number is read as a one-line range of its own, so numbers that are not consecutive cost
    // one call each, and at most maxLines of them are read.
    for (std::size_t i = 0; i < numbers.size() && i < maxLines; ++i)
        (report.lines.get()->*how)(numbers[i], numbers[i], take);
}

void ReadNumberedLines(const ParsedReport& report, const NumberRuns& numbers, const ReportLineSource::Take& take,
                       std::size_t maxLines)
{
    if (!report.lines)
        return;
    for (std::size_t i = 0; i < numbers.size() && i < maxLines; ++i)
        report.lines->Read(numbers[i], numbers[i], take);
}

void ReadRunErrorMessage(const ParsedReport& report, const ReportLineSource::Take& take, ReadLinesOf how)
{
    const RunError* error = report.runError ? &*report.runError : nullptr;
    // An error.number of zero means there is no message line to read back.
    if (!error || !error->error.number || !report.lines)
        return;
    const std::size_t prefix = kErrorMessagePrefix.size();
    // The prefix is ASCII: as many bytes converted or not.
    (report.lines.get()->*how)(error->error.number, error->errorLastLine, [&](std::size_t number, std::string_view line) {
        // Only the message's first line carries the prefix. The min keeps substr in range when a
        // cut line is shorter than the prefix.
        take(number, number == error->error.number ? line.substr(std::min(prefix, line.size())) : line);
    });
}

void ReadRunErrorMessagePieces(const ParsedReport& report, const ReportLineSource::TakePiece& take, ReadPiecesOf how)
{
    const RunError* error = report.runError ? &*report.runError : nullptr;
    if (!error || !error->error.number || !report.lines)
        return;
    // The prefix is ASCII: as many bytes converted or not; a piece may end inside it.
    std::size_t prefixLeft = kErrorMessagePrefix.size();
    (report.lines.get()->*how)(error->error.number, error->errorLastLine,
                               [&](std::size_t number, std::string_view piece, bool ends) {
                                   // prefixLeft counts the prefix down across the first line's
                                   // pieces. Were the prefix nine bytes and the pieces 4, 4 and 6
                                   // bytes, the first two pieces would be swallowed whole and one
                                   // byte cut from the third.
                                   if (number == error->error.number && prefixLeft > 0) {
                                       const std::size_t cut = std::min(prefixLeft, piece.size());
                                       prefixLeft -= cut;
                                       piece.remove_prefix(cut);
                                       // A piece left empty is dropped unless it ends the line, so
                                       // the caller still learns where the first line ends.
                                       if (!ends && piece.empty())
                                           return;
                                   }
                                   take(number, piece, ends);
                               });
}

std::string SettingsFileText(const ParsedReport& report, const SettingsFile& file)
{
    std::string text;
    ReadSettingsText(report, file, [&](std::size_t number, std::string_view line) {
        // CR LF goes before every line after the first, so the text never ends with a line end.
        if (number > file.firstTextLine)
            text += "\r\n";
        text += line;
    });
    return text;
}

const char* StatusName(ReportStatus status)
{
    // These are fixed names for outputs; a value outside the enumerators falls through to the
    // empty string.
    switch (status) {
    case ReportStatus::kOk:
        return "ok";
    case ReportStatus::kCutShort:
        return "cut-short";
    case ReportStatus::kNotAReport:
        return "not-a-report";
    case ReportStatus::kRunFailed:
        return "run-failed";
    }
    return "";
}

const char* SectionName(ReportSection section)
{
    switch (section) {
    case ReportSection::kStart:
        return "start";
    case ReportSection::kHeader:
        return "header";
    case ReportSection::kErrorBlock:
        return "error block";
    case ReportSection::kProducts:
        return "program versions";
    case ReportSection::kWriteTests:
        return "write privileges";
    case ReportSection::kVirtualStore:
        return "VirtualStore";
    case ReportSection::kSettingsFiles:
        return "settings files";
    case ReportSection::kScan:
        return "drive scan";
    }
    return "";
}

const char* CodePageSourceName(CodePageSource source)
{
    switch (source) {
    case CodePageSource::kLanguage:
        return "language";
    case CodePageSource::kOption:
        return "option";
    case CodePageSource::kUnknownLanguage:
        return "unknown-language";
    case CodePageSource::kNoLanguageLine:
        return "no-language-line";
    case CodePageSource::kUtf8:
        return "utf-8";
    }
    return "";
}

const char* VirtualStoreKindName(VirtualStoreOutcome::Kind kind)
{
    switch (kind) {
    case VirtualStoreOutcome::Kind::kNone:
        return "none";
    case VirtualStoreOutcome::Kind::kDeleted:
        return "deleted";
    case VirtualStoreOutcome::Kind::kUnableToDelete:
        return "unable";
    case VirtualStoreOutcome::Kind::kErrorDeleting:
        return "error";
    }
    return "";
}
