/*
 * Compiles a table's condition keys into Condition values, each key through its kind's Compile
 * function, and the keys all, any and not into nested ConditionGroups. Keys are visited in
 * kConditionKeys order, so conditions come out in that order however the file wrote them. Group
 * and Member call back into Conditions, with the depth counted up for each group. Every fault is
 * reported through the RulesToml reading at the offending node's source.
 */
#include "reader/rules/condition_tables.h"

#include "reader/rules/condition_kinds.h"

namespace {

// The condition keys in the order their placeholders take precedence: what the report found, then
// the report itself, then the groups.
constexpr std::string_view kConditionKeys[] = {"library", "program",  "product",   "setting", "write_test",
                                               "virtualstore", "windows", "finding", "dorvex",  "performed",
                                               "line",    "all",      "any",       "not"};

// Groups nest no deeper than this: a crafted file of groups within groups would otherwise cost a
// stack frame each, to compile and to match.
constexpr int kDeepestGroup = 32;

// Maps each group key to its kind.
constexpr std::pair<std::string_view, ConditionGroup::Kind> kGroups[] = {
    {"all", ConditionGroup::Kind::kAll}, {"any", ConditionGroup::Kind::kAny}, {"not", ConditionGroup::Kind::kNot}};

class ConditionsCompiler {
public:
    explicit ConditionsCompiler(const RulesToml& reading) : reading_(reading) {}

    // Keys that are not conditions are skipped here.
    std::vector<Condition> Conditions(const toml::table& table, int depth)
    {
        std::vector<Condition> conditions;
        for (std::string_view key : kConditionKeys) {
            const toml::node* node = table.get(key);
            if (!node)
                continue;
            // The depth rises by one for each group, so top-level groups are at 1. 32 levels nest;
            // the 33rd fails.
            if (key == "all" || key == "any" || key == "not") {
                conditions.push_back({Group(key, *node, depth + 1)});
            } else if (const toml::table* one = node->as_table()) {
                // One table, or an array of them: each must hold.
                conditions.push_back({One(key, *one)});
            } else if (const toml::array* many = node->as_array();
                       many && many->is_array_of_tables() && !many->empty()) {
                // Each table of the array is a separate condition, all of which must hold. An
                // empty array, or one holding anything but tables, falls to the error below.
                for (const toml::node& item : *many)
                    conditions.push_back({One(key, *item.as_table())});
            } else {
                reading_.Fail(node->source(),
                              Quoted(key) + " must be a table such as { name = \"...\" }, or an array of them");
            }
        }
        return conditions;
    }

private:
    // Only non-group condition keys reach here; "finding" is the one left after these tests, so it
    // falls through to CompileFinding.
    ConditionTest One(std::string_view key, const toml::table& table)
    {
        if (key == "library" || key == "program" || key == "product")
            return CompileItem(reading_, table, key);
        if (key == "windows")
            return CompileWindows(reading_, table);
        if (key == "write_test")
            return CompileWriteTest(reading_, table);
        if (key == "virtualstore")
            return CompileVirtualStore(reading_, table);
        if (key == "setting")
            return CompileSetting(reading_, table);
        if (key == "dorvex")
            return CompileDorvex(reading_, table);
        if (key == "performed")
            return CompilePerformed(reading_, table);
        if (key == "line")
            return CompileLine(reading_, table);
        return CompileFinding(reading_, table);
    }

    // "not" takes one table of conditions; "all" and "any" an array of them, each one member.
    ConditionGroup Group(std::string_view key, const toml::node& node, int depth)
    {
        if (depth > kDeepestGroup)
            reading_.Fail(node.source(), "groups nested deeper than " + std::to_string(kDeepestGroup) + " levels");
        ConditionGroup group;
        for (auto [name, kind] : kGroups)
            if (key == name)
                group.kind = kind;
        // The wording the error messages below use for a member of this group.
        std::string member = key == "any" ? "an alternative" : key == "all" ? "a member of \"all\"" : "\"not\"";
        // "not" has exactly one member, the table's conditions taken together; its matcher relies
        // on that through members.front().
        if (group.kind == ConditionGroup::Kind::kNot) {
            const toml::table* conditions = node.as_table();
            if (!conditions)
                reading_.Fail(node.source(), "\"not\" must be a table of conditions, such as "
                                             "not = { library = { name = \"...\" } }");
            group.members.push_back(Member(*conditions, member, depth));
            return group;
        }
        const toml::array* members = node.as_array();
        if (!members || !members->is_array_of_tables() || members->empty())
            reading_.Fail(node.source(), key == "any" ? "\"any\" must be an array of tables, each one alternative"
                                                      : "\"all\" must be an array of tables, each one member");
        // Each table of the array is one member: one alternative of "any", or one part of "all".
        for (const toml::node& conditions : *members)
            group.members.push_back(Member(*conditions.as_table(), member, depth));
        return group;
    }

    std::vector<Condition> Member(const toml::table& conditions, const std::string& member, int depth)
    {
        // Unlike a rule's table, a member table may hold condition keys only, so each key is
        // checked before compiling.
        for (auto&& [key, node] : conditions)
            if (!IsConditionKey(key.str()))
                reading_.Fail(key.source(), "unknown condition " + Quoted(key.str()) + " in " + member);
        // An empty member table fails, since it would always hold.
        if (conditions.empty())
            reading_.Fail(conditions.source(), member == "an alternative" ? "an alternative without conditions"
                                                                          : member + " without conditions");
        return Conditions(conditions, depth);
    }

    const RulesToml& reading_;
};

}  // namespace

bool IsConditionKey(std::string_view key)
{
    return IsIn(key, kConditionKeys);
}

std::vector<Condition> CompileConditions(const RulesToml& reading, const toml::table& table)
{
    // Compiling starts at depth 0.
    return ConditionsCompiler(reading).Conditions(table, 0);
}
