/*
 * Holds the three output formats in one static array, so the returned span stays valid for the
 * whole program.
 */
#include "reader/cli/output_formats.h"

#include "reader/outputs/findings_format.h"
#include "reader/outputs/html_format.h"
#include "reader/outputs/json_format.h"

std::span<const OutputFormat* const> OutputFormats()
{
    static const OutputFormat* const formats[] = {&kFindingsFormat, &kJsonFormat, &kHtmlFormat};
    return formats;
}
