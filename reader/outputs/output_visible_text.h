#pragma once
#include <functional>
#include <ostream>

// Text for a terminal: what write puts out, with every control character of a report's text shown
// as an escape, so that nothing in a report can drive the terminal.
void WriteVisible(std::ostream& out, const std::function<void(std::ostream& text)>& write);
