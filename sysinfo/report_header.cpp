#include "sysinfo/report_header.h"
// Placeholder until the header is written.
std::wstring BuildReportHeader() { return L"Dorvex.exe, version "; }
