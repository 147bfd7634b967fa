#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "reader/model/report_model.h"
#include "reader/parse/settings_files_parse.h"

// Takes a report apart line by line, in report order: the header or the error block of a failed
// run, then the stages as far as the report goes. Lines are UTF-8 without their line end.
class ReportLayoutParser {
public:
    explicit ReportLayoutParser(ParsedReport& report);

    void Line(std::size_t number, std::string_view text);
    // After the last line: settles the stage that was open and the report's status.
    void End();

private:
    void StartLine(const ReportLine& line);
    void HeaderLine(const ReportLine& line);
    void ErrorBlockLine(const ReportLine& line);
    void ProductLine(const ReportLine& line);
    void WriteTestLine(const ReportLine& line);
    void VirtualStoreLine(const ReportLine& line);
    void SettingsLine(const ReportLine& line);
    void ScanLine(const ReportLine& line);
    bool TakeHeading(std::string_view text);
    void Enter(ReportSection section);

    ParsedReport& report_;
    SettingsFilesParser settings_;
    bool rejected_ = false;       // the first line was not a report's
    bool errorTextOpen_ = false;  // a failure's message may run over several lines
    // After a "Scanning..." line inside the settings files stage: the lines since then, held until
    // it is clear whether it was the last one (the drive scan's heading) or a line of a file's text.
    std::vector<ReportLine> afterScanning_;
    bool scanningSeen_ = false;
};
