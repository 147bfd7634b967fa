#pragma once
#include <span>

#include "reader/outputs/output_format.h"

// Every output format, in the order the help lists their options. A new format is a file in
// outputs/ and one entry in this table.
std::span<const OutputFormat* const> OutputFormats();
