#pragma once
#include <string_view>

// An http or https address (the scheme in any case) of printable ASCII, with nothing in it that could
// end an HTML attribute or a line, nor reorder what is shown: the only
// kind of link the page makes clickable, and the only kind a rules file may give.
bool IsWebAddress(std::string_view text);
