/*
 * Compiles a rule's value patterns with RE2, case-insensitive and in UTF-8, and turns RE2's
 * refusals into reasons for the rules file. The constructor compiles the pattern once into a
 * shared const RE2. When that RE2 is not ok, Refusal maps its error code and the offending
 * fragment to a message, which ValuePatternRefused carries out. FoundIn then searches a value with
 * PartialMatch.
 */
#include "reader/rules/value_pattern.h"

#include <re2/re2.h>

#include "reader/base/control_escape.h"

namespace {

RE2::Options PatternOptions()
{
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingUTF8);
    options.set_case_sensitive(false);
    options.set_log_errors(false);  // the reason goes into the refusal, not onto the console
    return options;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    EscapeControls(text, quoted);
    return quoted + "\"";
}

// Why RE2 refused the pattern, in the reader's words; what the pattern holds only quoted.
std::string Refusal(const RE2& refused)
{
    // error_arg is the part of the pattern that RE2 objected to, such as "\1" or "(?=".
    const std::string& part = refused.error_arg();
    constexpr const char* kLinear = " (a pattern runs in time linear in the value, so it cannot look back or around)";
    switch (refused.error_code()) {
    case RE2::ErrorBadEscape:
        // RE2 reports a back-reference as a bad escape. A fragment like "\1" has a digit after the
        // backslash, and so it is told apart from an unknown escape such as "\q".
        if (part.size() >= 2 && part[1] >= '0' && part[1] <= '9')
            return "the back-reference " + Quoted(part) + " is not supported" + kLinear;
        return "unknown escape " + Quoted(part);
    case RE2::ErrorBadPerlOp:
        if (part.starts_with("(?=") || part.starts_with("(?!") || part.starts_with("(?<"))
            return "look-around " + Quoted(part + "...)") + " is not supported" + kLinear;
        return "unknown group " + Quoted(part);
    case RE2::ErrorMissingParen: return "a \"(\" is not closed";
    case RE2::ErrorUnexpectedParen: return "a \")\" closes no group";
    case RE2::ErrorMissingBracket: return "a \"[\" is not closed";
    case RE2::ErrorBadCharClass:
    case RE2::ErrorBadCharRange: return "bad character class " + Quoted(part);
    case RE2::ErrorTrailingBackslash: return "it ends in a lone backslash";
    case RE2::ErrorRepeatArgument: return Quoted(part) + " repeats nothing";
    // RE2 refuses a counted repetition above 1000, such as "a{1001}".
    case RE2::ErrorRepeatSize: return "the repetition " + Quoted(part) + " is too large (at most 1000)";
    case RE2::ErrorRepeatOp: return "bad repetition " + Quoted(part);
    case RE2::ErrorBadNamedCapture: return "bad named group " + Quoted(part);
    case RE2::ErrorBadUTF8: return "the pattern is not UTF-8";
    case RE2::ErrorPatternTooLarge: return "the pattern is too large";
    // Every other code gets the general reason.
    default: return "not a regular expression";
    }
}

}  // namespace

ValuePattern::ValuePattern(const std::string& pattern)
    : compiled_(std::make_shared<const RE2>(pattern, PatternOptions()))
{
    // A pattern that RE2 does not take still constructs an RE2 object, and ok() is the only sign
    // of the failure.
    if (!compiled_->ok())
        throw ValuePatternRefused{Refusal(*compiled_)};
}

bool ValuePattern::FoundIn(std::string_view value) const
{
    // PartialMatch finds the pattern anywhere in the value, unlike FullMatch, which needs the
    // whole value.
    return RE2::PartialMatch(re2::StringPiece(value.data(), value.size()), *compiled_);
}
