/*
 * Tells a failed write-test step line: strips the "- " prefix, then matches each failing step's
 * before and after texts.
 */
#include "report_format/report_lines.h"

bool IsFailedWriteStep(std::string_view line)
{
    if (!line.starts_with(kWriteStepPrefix))
        return false;
    line.remove_prefix(kWriteStepPrefix.size());
    for (const WriteStepText& text : kWriteStepTexts)
        if (text.failed && line.starts_with(text.before) && line.ends_with(text.after))
            return true;
    return false;
}
