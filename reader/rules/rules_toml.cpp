/*
 * Turns the TOML nodes of a rules file into typed rule values and refuses the whole file at its
 * first problem. Each reader starts from String, which checks the node's type. It then adds its
 * own check or parse and turns the parser's exception into Fail. Fail throws ReaderFailure with
 * kReaderBadRules, built from the file name, the node's line and column, the rule name set by
 * NameRule, and what is wrong, as in "rules.toml:12:5: rule \"a\": \"message\" is empty".
 */
#include "reader/rules/rules_toml.h"

#include "reader/base/control_escape.h"
#include "reader/base/reader_failure.h"

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    // Control characters in the text are escaped, so a value holding a newline stays on one line
    // of the message.
    EscapeControls(text, quoted);
    return quoted + "\"";
}

void RulesToml::Fail(const toml::source_region& where, const std::string& what) const
{
    // ruleName_ is empty before any rule is named and for a rule without an id, so the position is
    // then followed directly by what is wrong.
    throw ReaderFailure{kReaderBadRules, Where(where) + ": " + ruleName_ + what};
}

std::string RulesToml::Where(const toml::source_region& where) const
{
    // begin is the node's first character; toml++ counts lines and columns from 1.
    return fileName_ + ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column);
}

std::string RulesToml::String(const toml::node& node, std::string_view key) const
{
    if (!node.is_string())
        Fail(node.source(), Quoted(key) + " must be a string");
    // This is reached only for a string node, because Fail never returns.
    return node.as_string()->get();
}

std::string RulesToml::Text(const toml::node& node, std::string_view key) const
{
    std::string text = String(node, key);
    if (text.empty())
        Fail(node.source(), Quoted(key) + " is empty");
    return text;
}

bool RulesToml::Boolean(const toml::node& node, std::string_view key) const
{
    if (!node.is_boolean())
        Fail(node.source(), Quoted(key) + " must be true or false");
    return node.as_boolean()->get();
}

NamePattern RulesToml::Pattern(const toml::node& node, std::string_view key) const
{
    std::string text = String(node, key);
    if (text.empty())
        Fail(node.source(), Quoted(key) + " is an empty pattern");
    return NamePattern(text);
}

ValuePattern RulesToml::Regex(const toml::node& node, std::string_view key) const
{
    std::string text = String(node, key);
    // An empty pattern finds something in every text: a test that always holds is a mistake.
    if (text.empty())
        Fail(node.source(), Quoted(key) + " is an empty pattern");
    try {
        return ValuePattern(text);
    } catch (const ValuePatternRefused& refused) {
        // The message quotes the pattern itself rather than the key, followed by RE2's reason.
        Fail(node.source(), "bad pattern " + Quoted(text) + ": " + refused.why);
    }
}

VersionRange RulesToml::Range(const toml::node& node, std::string_view key) const
{
    std::string text = String(node, key);
    try {
        return VersionRange::Parse(text);
    } catch (const VersionRangeError& error) {
        // VersionRange::Parse also refuses a range that no version is in, so that refusal is
        // reported at this node as well.
        Fail(node.source(), "bad version range " + Quoted(text) + ": " + error.what);
    }
}

CountRange RulesToml::Count(const toml::node& node, std::string_view key) const
{
    std::string text = String(node, key);
    try {
        return CountRange::Parse(text);
    } catch (const CountRangeError& error) {
        Fail(node.source(), "bad count " + Quoted(text) + ": " + error.what);
    }
}
