#pragma once
#include <string>

// The twelve header lines put in front of a finished report; the last line has no line end.
std::wstring BuildReportHeader();
