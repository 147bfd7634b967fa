/*
 * Writes the note after a list cut at the page bound. It gives how many entries were left out and
 * a link to the "L" anchor of the first one. It also says where the rest can be found.
 */
#include "reader/outputs/html_list_bound.h"

void WriteMoreEntries(std::ostream& out, std::size_t more, const char* what, std::size_t firstLine)
{
    out << "<p class=\"more\">" << more << " more " << what << " not shown here (the first: <a href=\"#L" << firstLine
        << "\">line " << firstLine << "</a>): every line stands in the whole report text below, and "
        << "<code>--json</code> lists them all.</p>\n";
}
