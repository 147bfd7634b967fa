#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "reader/model/report_model.h"

// The drive scan's lines after its "Scanning..." line, which form exactly: nothing; or the group
// line "-DLL  " and its libraries, "-EXE  " and its programs, then optionally two empty lines and the
// error lines; or two empty lines and the error lines. A line that does not fit where it stands is
// no line of the scan. Until the scan is known to be the run's own (a settings file's text may hold
// "Scanning..." and such lines), what it took can be given back as the lines they came from.
class DriveScanParser {
public:
    explicit DriveScanParser(ParsedReport& report);

    // The scan begins here: what it takes from now on can be given back.
    void Begin();
    // Takes the line into the report when it fits the scan where it stands; false: nothing taken.
    bool Line(const ReportLineView& line);
    // What the scan gives back: its lines as the program wrote them, in order, then the error lines
    // after them by their numbers (never a settings file's name, frame or empty line).
    struct GivenBack {
        std::vector<ReportLine> lines;
        NumberRuns errorLines;
    };
    // Removes from the report what the scan took since Begin and gives back its lines.
    GivenBack GiveBack();
    // Whether the lines so far make a whole scan (a report may end here).
    bool Complete() const;

    // Whether the last line of a report that ends inside it may be a scan line's beginning.
    static bool MayBegin(std::string_view unended);

private:
    enum class State { kStart, kLibraries, kPrograms, kGap, kErrorsNext, kErrors };

    ParsedReport& report_;
    State state_ = State::kStart;
    std::vector<ReportLine> structure_;  // the group lines and empty lines taken
    std::size_t firstLibrary_ = 0, firstProgram_ = 0, firstError_ = 0;
};
