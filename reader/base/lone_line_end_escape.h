#pragma once
#include <string>
#include <string_view>

// A report line ends only at CR LF. A lone CR or LF inside a line (a settings file's own line
// ends, a name) is shown as an escape (\x0d, \x0a), so that it can neither start a line that looks
// like the reader's own nor, on a terminal, overwrite one. Fed a text piece by piece: a CR at the
// end of one piece waits for the next.
class LoneLineEndEscape {
public:
    void Append(std::string_view text, std::string& out);
    // The end of the text: a CR still waiting was lone.
    void Finish(std::string& out);

private:
    bool crWaiting_ = false;
};
