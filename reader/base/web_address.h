#pragma once
#include <string_view>

// An http or https address with nothing in it that could end an HTML attribute or a line: the only
// kind of link the page makes clickable, and the only kind a rules file may give.
bool IsWebAddress(std::string_view text);
