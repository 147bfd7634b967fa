/*
 * Gives a header field's text as the outputs show it, adding the server note to the Windows type.
 */
#include "reader/model/header_fields.h"

std::string ShownWindowsType(const ReportHeader& header)
{
    return header.windowsType.value + (header.server ? " (server)" : "");
}

std::string HeaderFieldText(const ReportHeader& header, const HeaderFieldSpec& field)
{
    if (field.member == &ReportHeader::windowsType)
        return ShownWindowsType(header);
    return (header.*field.member).value;
}
