#include "reader/rules/value_pattern.h"

#include <re2/re2.h>

namespace {

RE2::Options PatternOptions()
{
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingUTF8);
    options.set_case_sensitive(false);
    options.set_log_errors(false);  // the reason goes into the refusal, not onto the console
    return options;
}

}  // namespace

ValuePattern::ValuePattern(const std::string& pattern)
    : compiled_(std::make_shared<const RE2>(pattern, PatternOptions()))
{
    if (!compiled_->ok())
        throw ValuePatternRefused{compiled_->error()};
}

bool ValuePattern::FoundIn(std::string_view value) const
{
    return RE2::PartialMatch(re2::StringPiece(value.data(), value.size()), *compiled_);
}
