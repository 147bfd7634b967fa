/*
 * Works out which message placeholders a list of conditions is sure to fill. SuppliedPlaceholders
 * runs the Supplied visitor over each condition's test variant and merges the names, each once, in
 * the order they are first met. Each leaf condition gives a fixed list that depends on its
 * options. A group calls SuppliedPlaceholders again on its members: "all" takes the union of what
 * they supply, "any" the intersection, and "not" nothing.
 */
#include "reader/rules/placeholders.h"

#include <algorithm>

namespace {

struct Supplied {
    std::vector<std::string> operator()(const ItemCondition& c) const
    {
        // An item that must be absent has no matched line to take a name, version, folder or path
        // from.
        if (!c.present)
            return {};  // nothing was found, so nothing can be named
        // Programs come without a version (the drive scan does not list one), so "version" is
        // never offered for them.
        if (c.kind == ItemCondition::Kind::kProgram)
            return {"name", "folder", "path"};
        return {"name", "version", "folder", "path"};
    }
    std::vector<std::string> operator()(const WindowsCondition&) const
    {
        return {"windows",        "windows_version",   "language",           "code_page",
                "date_separator", "decimal_separator", "thousand_separator", "time_separator"};
    }
    std::vector<std::string> operator()(const WriteTestCondition& c) const
    {
        // Only a test that names a failing step has a step and a path to report.
        if (c.step)
            return {"label", "folder", "step", "path"};
        return {"label", "folder"};
    }
    std::vector<std::string> operator()(const VirtualStoreCondition& c) const
    {
        // The kNone outcome supplies no path; every other outcome does.
        if (c.outcome == VirtualStoreOutcome::Kind::kNone)
            return {"outcome"};
        return {"outcome", "path"};
    }
    std::vector<std::string> operator()(const SettingCondition& c) const
    {
        // Without a key, neither key nor value is known. A kMissing test has a key but no value to
        // show.
        if (!c.key)
            return {"file", "section"};
        if (c.test == SettingCondition::Test::kMissing)
            return {"file", "section", "key"};
        return {"file", "section", "key", "value"};
    }
    std::vector<std::string> operator()(const FindingCondition&) const { return {"finding", "subject"}; }
    std::vector<std::string> operator()(const DorvexCondition&) const { return {"dorvex_version"}; }
    std::vector<std::string> operator()(const PerformedCondition&) const { return {"performed"}; }
    std::vector<std::string> operator()(const LineCondition&) const { return {"line"}; }
    // "all" supplies what any member does; "any" what every alternative does, since each may be the
    // one that holds; "not" nothing, since what it holds on was not found.
    std::vector<std::string> operator()(const ConditionGroup& group) const
    {
        if (group.kind == ConditionGroup::Kind::kNot)
            return {};
        // Reads front(), so a group must have at least one member. For "any", the names start as
        // the first member's list and are cut down by each member in turn. Example: any of a
        // program (name, folder, path) and a library (name, version, folder, path) leaves name,
        // folder, path.
        std::vector<std::string> names = SuppliedPlaceholders(group.members.front());
        for (const std::vector<Condition>& member : group.members) {
            std::vector<std::string> supplied = SuppliedPlaceholders(member);
            if (group.kind == ConditionGroup::Kind::kAny)
                std::erase_if(names, [&](const std::string& name) { return !Contains(supplied, name); });
            else
                for (std::string& name : supplied)
                    if (!Contains(names, name))
                        names.push_back(std::move(name));
        }
        return names;
    }

private:
    static bool Contains(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

}  // namespace

std::vector<std::string> SuppliedPlaceholders(const std::vector<Condition>& conditions)
{
    std::vector<std::string> names;
    for (const Condition& condition : conditions)
        for (std::string& name : std::visit(Supplied{}, condition.test))
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
    return names;
}
