#pragma once
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <toml++/toml.h>

#include "reader/rules/count_range.h"
#include "reader/rules/name_pattern.h"
#include "reader/rules/value_pattern.h"
#include "reader/rules/version_range.h"

// Reading a rules file's TOML values into what the rules hold, and refusing the file with a message
// that names the file, the line and column, the rule being read and what is wrong.

std::string Quoted(std::string_view text);

std::string JoinedQuoted(const auto& names)
{
    std::string joined;
    for (std::string_view name : names)
        joined += (joined.empty() ? "" : ", ") + Quoted(name);
    return joined;
}

bool IsIn(std::string_view name, const auto& names)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

class RulesToml {
public:
    explicit RulesToml(std::string_view fileName) : fileName_(fileName) {}

    // The messages from here on name the rule (none: no rule).
    void NameRule(std::string_view id) { ruleName_ = id.empty() ? "" : "rule " + Quoted(id) + ": "; }

    // Throws ReaderFailure with the status kReaderBadRules.
    [[noreturn]] void Fail(const toml::source_region& where, const std::string& what) const;
    std::string Where(const toml::source_region& where) const;

    std::string String(const toml::node& node, std::string_view key) const;
    // A string that may not be empty.
    std::string Text(const toml::node& node, std::string_view key) const;
    bool Boolean(const toml::node& node, std::string_view key) const;
    NamePattern Pattern(const toml::node& node, std::string_view key) const;
    ValuePattern Regex(const toml::node& node, std::string_view key) const;
    VersionRange Range(const toml::node& node, std::string_view key) const;
    CountRange Count(const toml::node& node, std::string_view key) const;

    // Calls take(key, node) for every key of table, after checking that each is one of known.
    template <typename Take>
    void Keys(const toml::table& table, std::string_view condition, std::initializer_list<std::string_view> known,
              Take take) const
    {
        for (auto&& [key, node] : table) {
            if (!IsIn(key.str(), known))
                Fail(key.source(), "unknown key " + Quoted(key.str()) + " in " + std::string(condition) +
                                       " (known: " + JoinedQuoted(known) + ")");
            take(key.str(), node);
        }
    }

private:
    std::string fileName_;
    std::string ruleName_;  // "rule "id": " while a rule with an id is read
};
