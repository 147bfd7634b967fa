#include "reader/program/report_statuses.h"

#include <algorithm>

#include "reader/base/exit_status.h"

int ExitStatusOf(const std::vector<int>& statuses)
{
    for (int status : statuses)
        if (status != kReaderOk && status != kReaderCutShort)
            return status;
    bool cutShort = std::find(statuses.begin(), statuses.end(), kReaderCutShort) != statuses.end();
    return cutShort ? kReaderCutShort : kReaderOk;
}

int ExitStatusOf(const AnalysedReport& analysed)
{
    if (!analysed.WasRead())
        return analysed.exitStatus;
    // A failed run's report cut short as well says so as the plain text does.
    return analysed.report->cutShort ? kReaderCutShort : kReaderOk;
}
