#pragma once
#include <string_view>

// The program's report key text, a build setting (the GUID the reading side holds). Linked only into
// the Windows program and the tests: the reader takes its key from its user instead.
std::string_view ReportKeyText();
