#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "reader/model/report_model.h"
#include "reader/parse/drive_scan_parse.h"
#include "reader/parse/error_block_parse.h"
#include "reader/parse/settings_files_parse.h"

// Takes a report apart line by line, in report order: the header or the error block of a failed
// run, then the stages as far as the report goes. Lines are UTF-8 without their line end.
class ReportLayoutParser {
public:
    explicit ReportLayoutParser(ParsedReport& report);

    void Line(std::size_t number, std::string_view text);
    // Whether the next line, when it is not ASCII, is plain text of a settings file whatever it holds:
    // then it may be given by its number alone (TextLine), and need not be converted.
    bool TakesPlainText() const;
    // A line that is not ASCII, given when TakesPlainText() said so.
    void TextLine(std::size_t number);
    // A line longer than the parse holds, by its beginning: text of a settings file, the beginning
    // of a failed run's message, or a line that fits nowhere; never a line of the layout.
    void LongLine(std::size_t number, std::string_view beginning);
    // The last line of a report that ends inside it: never taken as a step, a verdict or an item
    // (cut: only its beginning is given).
    void UnendedLine(std::size_t number, std::string_view text, bool cut = false);
    // After the last line: settles the stage that was open and the report's status.
    void End();

private:
    void StartLine(const ReportLineView& line);
    void HeaderLine(const ReportLineView& line);
    void EnterErrorBlock();
    void ProductLine(const ReportLineView& line);
    void WriteTestLine(const ReportLineView& line);
    void VirtualStoreLine(const ReportLineView& line);
    void SettingsLine(const ReportLineView& line);
    void SettingsText(const ReportLineView& line);
    void GiveBackScan();
    void ScanLine(const ReportLineView& line);
    bool TakeHeading(std::string_view text);
    void Enter(ReportSection section);

    ParsedReport& report_;
    SettingsFilesParser settings_;
    DriveScanParser scan_;
    std::optional<ErrorBlockParser> errorBlock_;  // made at a failed run's first line
    bool rejected_ = false;       // the first line was not a report's
    // The run's own "Scanning..." line follows the stage's heading, its closing empty line, or the
    // frame, name and frame of a file that could not be read.
    bool scanMayFollow_ = true;
    // A "Scanning..." line of the settings files stage that may be the run's own: the lines after it
    // fit the drive scan so far. A line that does not, or a file's frame, gives them back as text.
    std::optional<ReportLine> scanning_;
    bool scanComplete_ = false;
};
