#include "reader/rules/rules_file.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <toml++/toml.h>

#include "reader/base/ascii_text.h"
#include "reader/base/control_escape.h"
#include "reader/base/reader_failure.h"
#include "reader/base/web_address.h"
#include "reader/findings/finding_codes.h"
#include "reader/rules/placeholders.h"

namespace {

// The names Dorvex.exe writes on the header's "MS Windows type" line.
constexpr std::string_view kWindowsTypes[] = {
    "Windows2K",         "Windows7",            "Windows8",          "Windows10",           "Windows64Bit",
    "Windows81",         "Windows95",           "Windows95OSR2",     "Windows98",           "Windows98SE",
    "Windows2003",       "Windows2003R2",       "WindowsME",         "WindowsNT3",          "WindowsNT4",
    "WindowsServer2008", "WindowsServer2008R2", "WindowsServer2012", "WindowsServer2012R2", "WindowsServer2016",
    "WindowsVista",      "WindowsXP",           "WindowsXP64",       "Unknown"};

// The steps of a write test, as its "- Unable to <step> <path>" line names them.
constexpr std::string_view kWriteTestSteps[] = {"create directory", "create file", "delete file", "remove directory"};

constexpr std::pair<std::string_view, Separator> kSeparators[] = {{"date", Separator::kDate},
                                                                  {"decimal", Separator::kDecimal},
                                                                  {"thousand", Separator::kThousand},
                                                                  {"time", Separator::kTime}};

// The condition keys in the order their placeholders take precedence.
constexpr std::string_view kConditionKeys[] = {"library",    "program",      "product", "setting",
                                               "write_test", "virtualstore", "windows", "finding"};

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    EscapeControls(text, quoted);
    return quoted + "\"";
}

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

class RulesCompiler {
public:
    explicit RulesCompiler(std::string_view fileName) : fileName_(fileName) {}

    RuleSet Compile(std::string_view text)
    {
        toml::table root;
        try {
            root = toml::parse(text, fileName_);
        } catch (const toml::parse_error& error) {
            Fail(error.source(), std::string(error.description()));
        }
        RuleSet set;
        for (auto&& [key, node] : root) {
            if (key.str() != "rule")
                Fail(key.source(), "unknown key " + Quoted(key.str()) + " (a rules file holds [[rule]] tables only)");
            const toml::array* rules = node.as_array();
            if (!rules || !rules->is_array_of_tables())
                Fail(node.source(), "\"rule\" must be tables, each written [[rule]]");
            for (const toml::node& rule : *rules)
                set.rules.push_back(CompileRule(*rule.as_table()));
        }
        return set;
    }

private:
    [[noreturn]] void Fail(const toml::source_region& where, const std::string& what) const
    {
        throw ReaderFailure{kReaderBadRules, Where(where) + ": " + ruleName_ + what};
    }

    std::string Where(const toml::source_region& where) const
    {
        return fileName_ + ":" + std::to_string(where.begin.line) + ":" + std::to_string(where.begin.column);
    }

    std::string String(const toml::node& node, std::string_view key) const
    {
        if (!node.is_string())
            Fail(node.source(), Quoted(key) + " must be a string");
        return node.as_string()->get();
    }

    bool Boolean(const toml::node& node, std::string_view key) const
    {
        if (!node.is_boolean())
            Fail(node.source(), Quoted(key) + " must be true or false");
        return node.as_boolean()->get();
    }

    NamePattern Pattern(const toml::node& node, std::string_view key) const
    {
        std::string text = String(node, key);
        if (text.empty())
            Fail(node.source(), Quoted(key) + " is an empty pattern");
        return NamePattern(text);
    }

    VersionRange Range(const toml::node& node, std::string_view key) const
    {
        std::string text = String(node, key);
        try {
            return VersionRange::Parse(text);
        } catch (const VersionRangeError& error) {
            Fail(node.source(), "bad version range " + Quoted(text) + ": " + error.what);
        }
    }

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

    ItemCondition Item(const toml::table& table, std::string_view condition)
    {
        ItemCondition item;
        item.kind = condition == "library"   ? ItemCondition::Kind::kLibrary
                    : condition == "program" ? ItemCondition::Kind::kProgram
                                             : ItemCondition::Kind::kProduct;
        bool named = false;
        Keys(table, condition, {"name", "version", "folder", "present", "several_folders"},
             [&](std::string_view key, const toml::node& node) {
                 if (key == "name") {
                     item.name = Pattern(node, key);
                     named = true;
                 } else if (key == "version") {
                     if (item.kind == ItemCondition::Kind::kProgram)
                         Fail(node.source(), "the drive scan lists programs without their version; an installed "
                                             "program's version is a \"product\" condition");
                     item.version = Range(node, key);
                 } else if (key == "folder") {
                     item.folder = Pattern(node, key);
                 } else if (key == "present") {
                     item.present = Boolean(node, key);
                 } else {
                     item.severalFolders = Boolean(node, key);
                 }
             });
        if (!named)
            Fail(table.source(), std::string(condition) + " needs a \"name\"");
        if (!item.present && item.severalFolders)
            Fail(table.source(), std::string(condition) + ": \"present = false\" and \"several_folders = true\" "
                                                          "cannot both hold");
        return item;
    }

    Separator SeparatorNamed(const toml::node& node) const
    {
        std::string name = node.is_string() ? node.as_string()->get() : std::string();
        for (auto [spelling, separator] : kSeparators)
            if (name == spelling)
                return separator;
        Fail(node.source(), "\"separators_equal\" names two of \"date\", \"decimal\", \"thousand\", \"time\"");
    }

    WindowsCondition Windows(const toml::table& table)
    {
        WindowsCondition windows;
        Keys(table, "windows",
             {"type", "version", "server", "language", "code_page", "date_separator", "decimal_separator",
              "thousand_separator", "time_separator", "separators_equal"},
             [&](std::string_view key, const toml::node& node) {
                 if (key == "type") {
                     std::string type = String(node, key);
                     auto known =
                         std::find_if(std::begin(kWindowsTypes), std::end(kWindowsTypes),
                                      [&](std::string_view name) { return EqualIgnoringAsciiCase(name, type); });
                     if (known == std::end(kWindowsTypes))
                         Fail(node.source(),
                              "unknown Windows type " + Quoted(type) + " (known: " + JoinedQuoted(kWindowsTypes) + ")");
                     windows.type = AsciiUpper(type);
                 } else if (key == "version") {
                     windows.version = Range(node, key);
                 } else if (key == "server") {
                     windows.server = Boolean(node, key);
                 } else if (key == "language") {
                     windows.language = Pattern(node, key);
                 } else if (key == "code_page") {
                     std::optional<std::int64_t> page = node.value<std::int64_t>();
                     if (!node.is_integer() || *page < 1 || *page > 65535)
                         Fail(node.source(), "\"code_page\" must be a number from 1 to 65535");
                     windows.codePage = static_cast<unsigned>(*page);
                 } else if (key == "separators_equal") {
                     const toml::array* pair = node.as_array();
                     if (!pair || pair->size() != 2)
                         Fail(node.source(),
                              "\"separators_equal\" names two of \"date\", \"decimal\", \"thousand\", \"time\"");
                     Separator first = SeparatorNamed((*pair)[0]), second = SeparatorNamed((*pair)[1]);
                     if (first == second)
                         Fail(node.source(), "\"separators_equal\" names the same separator twice");
                     windows.separatorsEqual = {first, second};
                 } else {
                     std::string value = String(node, key);
                     for (auto [spelling, separator] : kSeparators)
                         if (key == std::string(spelling) + "_separator")
                             windows.separatorValues.push_back({separator, value});
                 }
             });
        if (table.empty())
            Fail(table.source(), "windows needs at least one test");
        return windows;
    }

    WriteTestCondition WriteTest(const toml::table& table)
    {
        WriteTestCondition test;
        Keys(table, "write_test", {"label", "failed", "step"}, [&](std::string_view key, const toml::node& node) {
            if (key == "label") {
                test.label = Pattern(node, key);
            } else if (key == "failed") {
                test.failed = Boolean(node, key);
            } else {
                std::string step = String(node, key);
                if (!IsIn(step, kWriteTestSteps))
                    Fail(node.source(),
                         "unknown write test step " + Quoted(step) + " (known: " + JoinedQuoted(kWriteTestSteps) + ")");
                test.step = step;
            }
        });
        if (test.step && test.failed == false)
            Fail(table.source(), "write_test: a \"step\" is where the test failed, so \"failed = false\" cannot hold");
        return test;
    }

    VirtualStoreCondition VirtualStore(const toml::table& table)
    {
        using Kind = VirtualStoreOutcome::Kind;
        constexpr Kind kKinds[] = {Kind::kNone, Kind::kDeleted, Kind::kUnableToDelete, Kind::kErrorDeleting};
        std::vector<std::string_view> names;
        for (Kind kind : kKinds)
            names.push_back(VirtualStoreKindName(kind));
        std::optional<VirtualStoreCondition> condition;
        Keys(table, "virtualstore", {"outcome"}, [&](std::string_view key, const toml::node& node) {
            std::string outcome = String(node, key);
            for (Kind kind : kKinds)
                if (outcome == VirtualStoreKindName(kind))
                    condition = VirtualStoreCondition{kind};
            if (!condition)
                Fail(node.source(),
                     "unknown VirtualStore outcome " + Quoted(outcome) + " (known: " + JoinedQuoted(names) + ")");
        });
        if (!condition)
            Fail(table.source(), "virtualstore needs an \"outcome\"");
        return *condition;
    }

    SettingCondition Setting(const toml::table& table)
    {
        using Test = SettingCondition::Test;
        SettingCondition setting;
        bool hasFile = false, hasSection = false;
        int tests = 0;
        Keys(table, "setting", {"file", "section", "key", "equals", "matches", "missing", "present"},
             [&](std::string_view key, const toml::node& node) {
                 if (key == "file") {
                     setting.file = Pattern(node, key);
                     hasFile = true;
                 } else if (key == "section") {
                     setting.section = String(node, key);
                     hasSection = true;
                 } else if (key == "key") {
                     setting.key = String(node, key);
                 } else if (key == "equals") {
                     setting.test = Test::kEquals;
                     setting.equals = String(node, key);
                     ++tests;
                 } else if (key == "matches") {
                     std::string pattern = String(node, key);
                     try {
                         setting.matches.emplace(pattern);
                     } catch (const ValuePatternRefused& refused) {
                         Fail(node.source(), "bad pattern " + Quoted(pattern) + ": " + refused.why);
                     }
                     setting.test = Test::kMatches;
                     ++tests;
                 } else {
                     bool holds = Boolean(node, key);
                     setting.test = (key == "missing") == holds ? Test::kMissing : Test::kPresent;
                     ++tests;
                 }
             });
        if (!hasFile || !hasSection)
            Fail(table.source(), "setting needs a \"file\" and a \"section\"");
        if (tests > 1)
            Fail(table.source(), "setting: give one of \"equals\", \"matches\", \"missing\", \"present\"");
        if (!setting.key && (setting.test == Test::kEquals || setting.test == Test::kMatches))
            Fail(table.source(), "setting: a value is tested under a \"key\"");
        return setting;
    }

    // A "finding" condition looks at the built-in findings only: a code that names none of them
    // (a misspelling, or another rule's "rule:" code) would never hold.
    NamePattern BuiltInCode(const toml::node& node) const
    {
        NamePattern code = Pattern(node, "code");
        std::span<const FindingKind> kinds = FindingKinds();
        if (std::none_of(kinds.begin(), kinds.end(), [&](const FindingKind& kind) { return code.Matches(kind.code); }))
            Fail(node.source(), "the finding code " + Quoted(node.as_string()->get()) +
                                    " names no built-in finding (README.md lists their codes; a rule cannot look "
                                    "at another rule's finding)");
        return code;
    }

    FindingCondition Finding(const toml::table& table)
    {
        std::optional<FindingCondition> finding;
        std::optional<NamePattern> subject;
        Keys(table, "finding", {"code", "subject"}, [&](std::string_view key, const toml::node& node) {
            if (key == "code")
                finding = FindingCondition{BuiltInCode(node), {}};
            else
                subject = Pattern(node, key);
        });
        if (!finding)
            Fail(table.source(), "finding needs a \"code\"");
        finding->subject = std::move(subject);
        return *finding;
    }

    Condition OneCondition(std::string_view key, const toml::table& table)
    {
        if (key == "library" || key == "program" || key == "product")
            return Item(table, key);
        if (key == "windows")
            return Windows(table);
        if (key == "write_test")
            return WriteTest(table);
        if (key == "virtualstore")
            return VirtualStore(table);
        if (key == "setting")
            return Setting(table);
        return Finding(table);
    }

    // The conditions of a rule or of one of its alternatives, in the order of kConditionKeys.
    std::vector<Condition> Conditions(const toml::table& table)
    {
        std::vector<Condition> conditions;
        for (std::string_view key : kConditionKeys) {
            const toml::node* node = table.get(key);
            if (!node)
                continue;
            // One table, or an array of them: each must hold.
            if (const toml::table* one = node->as_table()) {
                conditions.push_back(OneCondition(key, *one));
            } else if (const toml::array* many = node->as_array();
                       many && many->is_array_of_tables() && !many->empty()) {
                for (const toml::node& item : *many)
                    conditions.push_back(OneCondition(key, *item.as_table()));
            } else {
                Fail(node->source(), Quoted(key) + " must be a table such as { name = \"...\" }, or an array of them");
            }
        }
        return conditions;
    }

    std::vector<std::string> Placeholders(const std::vector<Condition>& conditions) const
    {
        std::vector<std::string> names;
        for (const Condition& condition : conditions)
            for (std::string& name : SuppliedPlaceholders(condition))
                if (!IsIn(name, names))
                    names.push_back(std::move(name));
        return names;
    }

    MessageTemplate Message(const toml::node& node)
    {
        std::string text = String(node, "message");
        if (text.empty())
            Fail(node.source(), "the message is empty");
        MessageTemplate message{{""}};
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
                message.pieces.back() += c;  // "{{" and "}}" stand for the brace itself
                ++i;
            } else if (c == '{') {
                std::size_t close = text.find('}', i);
                std::string name = close == std::string::npos ? "" : text.substr(i + 1, close - i - 1);
                if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos)
                    Fail(node.source(), "the message has a \"{\" that begins no placeholder (write \"{{\" for the "
                                        "brace itself)");
                message.pieces.push_back(name);
                message.pieces.push_back("");
                i = close;
            } else if (c == '}') {
                Fail(node.source(), "the message has a \"}\" that ends no placeholder (write \"}}\" for the brace "
                                    "itself)");
            } else {
                message.pieces.back() += c;
            }
        }
        return message;
    }

    void CheckPlaceholders(const Rule& rule, const toml::node& messageNode, const std::vector<Condition>& conditions)
    {
        std::vector<std::string> supplied = Placeholders(conditions);
        for (std::size_t i = 1; i < rule.message.pieces.size(); i += 2)
            if (!IsIn(rule.message.pieces[i], supplied)) {
                std::string list;
                for (const std::string& name : supplied)
                    list += (list.empty() ? "" : ", ") + ("{" + name + "}");
                Fail(messageNode.source(), "the placeholder {" + rule.message.pieces[i] +
                                               "} names nothing the rule's conditions match (" +
                                               (list.empty() ? "they supply none" : "they supply " + list) + ")");
            }
    }

    Rule CompileRule(const toml::table& table)
    {
        ruleName_.clear();
        Rule rule;
        rule.where = Where(table.source());
        const toml::node* id = table.get("id");
        if (!id)
            Fail(table.source(), "the rule has no \"id\"");
        rule.id = String(*id, "id");
        if (rule.id.empty() ||
            rule.id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.") !=
                std::string::npos)
            Fail(id->source(),
                 "the id " + Quoted(rule.id) + " may hold only letters a to z, digits, \"-\", \"_\" and \".\"");
        if (auto first = ids_.find(rule.id); first != ids_.end())
            Fail(id->source(), "the id " + Quoted(rule.id) + " is given twice (first at " + first->second + ")");
        ids_.emplace(rule.id, rule.where);
        ruleName_ = "rule " + Quoted(rule.id) + ": ";

        for (auto&& [key, node] : table)
            if (!IsIn(key.str(), kConditionKeys) &&
                !IsIn(key.str(), std::initializer_list<std::string_view>{"id", "severity", "message", "link", "any"}))
                Fail(key.source(), "unknown condition " + Quoted(key.str()));

        const toml::node* severity = table.get("severity");
        if (!severity)
            Fail(table.source(), "no \"severity\"");
        std::string severityName = String(*severity, "severity");
        constexpr Severity kSeverities[] = {Severity::kError, Severity::kWarning, Severity::kInfo};
        auto known = std::find_if(std::begin(kSeverities), std::end(kSeverities),
                                  [&](Severity s) { return severityName == SeverityName(s); });
        if (known == std::end(kSeverities))
            Fail(severity->source(),
                 "the severity " + Quoted(severityName) + " is none of \"error\", \"warning\", \"info\"");
        rule.severity = *known;

        const toml::node* message = table.get("message");
        if (!message)
            Fail(table.source(), "no \"message\"");
        rule.message = Message(*message);

        if (const toml::node* link = table.get("link")) {
            rule.link = String(*link, "link");
            // The page makes the link clickable: only a web address may stand there.
            if (!IsWebAddress(rule.link))
                Fail(link->source(), "the link " + Quoted(rule.link) + " is not a web address (https://...)");
        }

        rule.conditions = Conditions(table);
        if (const toml::node* any = table.get("any")) {
            const toml::array* alternatives = any->as_array();
            if (!alternatives || !alternatives->is_array_of_tables() || alternatives->empty())
                Fail(any->source(), "\"any\" must be an array of tables, each one alternative");
            for (const toml::node& alternative : *alternatives) {
                const toml::table& conditions = *alternative.as_table();
                for (auto&& [key, node] : conditions)
                    if (!IsIn(key.str(), kConditionKeys))
                        Fail(key.source(), "unknown condition " + Quoted(key.str()) + " in an alternative");
                if (conditions.empty())
                    Fail(alternative.source(), "an alternative without conditions");
                rule.alternatives.push_back(Conditions(conditions));
            }
        }
        if (rule.conditions.empty() && rule.alternatives.empty())
            Fail(table.source(), "no condition");

        if (rule.alternatives.empty())
            CheckPlaceholders(rule, *message, rule.conditions);
        for (const std::vector<Condition>& alternative : rule.alternatives) {
            std::vector<Condition> all = rule.conditions;
            all.insert(all.end(), alternative.begin(), alternative.end());
            CheckPlaceholders(rule, *message, all);
        }
        ruleName_.clear();
        return rule;
    }

    std::string fileName_;
    std::string ruleName_;  // "rule "id": " while a rule with an id is compiled
    std::map<std::string, std::string> ids_;
};

}  // namespace

RuleSet CompileRules(std::string_view text, std::string_view fileName)
{
    return RulesCompiler(fileName).Compile(text);
}

RuleSet LoadRulesFiles(const std::vector<RulesFileName>& files)
{
    RuleSet all;
    std::map<std::string, std::string> ids;  // where each id was given first
    for (const RulesFileName& file : files) {
        const std::string text = ReadRulesFile(file);
        for (Rule& rule : CompileRules(text, NameOf(file)).rules) {
            if (auto first = ids.find(rule.id); first != ids.end())
                throw ReaderFailure{kReaderBadRules, rule.where + ": rule " + Quoted(rule.id) +
                                                         ": the id is given in two files (first at " + first->second +
                                                         ")"};
            ids.emplace(rule.id, rule.where);
            all.rules.push_back(std::move(rule));
        }
    }
    return all;
}
