/*
 * Gathers all that write produces in memory, then escapes its controls as a whole before writing
 * it out.
 */
#include "reader/outputs/output_visible_text.h"

#include <sstream>
#include <string>

#include "reader/base/control_escape.h"

void WriteVisible(std::ostream& out, const std::function<void(std::ostream& text)>& write)
{
    std::ostringstream text;
    write(text);
    std::string visible;
    EscapeControls(text.str(), visible);
    out << visible;
}
