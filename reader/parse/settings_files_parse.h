#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "reader/model/report_model.h"

// The settings files stage of a report: each file as a frame of "*", its upper-cased name and the
// same frame, then its whole text and a line end; one empty line after the last file. A file's text
// is free, so only a frame whose length matches the name between it counts as structure.
class SettingsFilesParser {
public:
    SettingsFilesParser(std::vector<SettingsFile>& files, std::vector<ReportLine>& unrecognised);

    void Line(std::size_t number, std::string_view text);
    // The stage has ended: complete when the drive scan followed, so that the last file is followed
    // by the stage's closing empty line.
    void End(bool stageComplete);

private:
    void Take(const ReportLine& line);
    bool StartsFile() const;

    std::vector<SettingsFile>& files_;
    std::vector<ReportLine>& unrecognised_;
    // The last lines, held until it is clear whether they frame a file name.
    std::vector<ReportLine> window_;
    std::size_t linesOfFile_ = 0;
};
