#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "reader/model/report_model.h"
#include "reader/parse/drive_scan_parse.h"
#include "reader/parse/settings_files_parse.h"

// Takes a report apart line by line, in report order: the header or the error block of a failed
// run, then the stages as far as the report goes. Lines are UTF-8 without their line end.
class ReportLayoutParser {
public:
    explicit ReportLayoutParser(ParsedReport& report);

    void Line(std::size_t number, std::string_view text);
    // The last line of a report that ends inside it: never taken as a step, a verdict or an item.
    void UnendedLine(std::size_t number, std::string_view text);
    // After the last line: settles the stage that was open and the report's status.
    void End();

private:
    void StartLine(const ReportLine& line);
    void HeaderLine(const ReportLine& line);
    void ErrorBlockLine(const ReportLine& line);
    bool ErrorMessageLine(const ReportLine& line);
    void ProductLine(const ReportLine& line);
    void WriteTestLine(const ReportLine& line);
    void VirtualStoreLine(const ReportLine& line);
    void SettingsLine(const ReportLine& line);
    void SettingsText(const ReportLine& line);
    void GiveBackScan();
    void ScanLine(const ReportLine& line);
    bool TakeHeading(std::string_view text);
    void Enter(ReportSection section);

    ParsedReport& report_;
    SettingsFilesParser settings_;
    DriveScanParser scan_;
    bool rejected_ = false;       // the first line was not a report's
    bool errorTextOpen_ = false;  // a failure's message may run over several lines
    // The run's own "Scanning..." line follows the stage's heading, its closing empty line, or the
    // frame, name and frame of a file that could not be read.
    bool scanMayFollow_ = true;
    // A "Scanning..." line of the settings files stage that may be the run's own: the lines after it
    // fit the drive scan so far. A line that does not, or a file's frame, gives them back as text.
    std::optional<ReportLine> scanning_;
    bool scanComplete_ = false;
};
