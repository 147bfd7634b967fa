#include "report/report_key_text.h"

// Generated into the build folder from the DORVEX_REPORT_KEY setting.
#include "report_key.h"

std::string_view ReportKeyText()
{
    return {kReportKeyText, sizeof kReportKeyText - 1};
}
