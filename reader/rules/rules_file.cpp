/*
 * Compiles a TOML rules text into a RuleSet and loads several rules files into one. RulesCompiler
 * parses the text with toml++ and accepts only [[rule]] tables at the top level. For each table it
 * reads the id, severity, message, link, conditions and [[rule.test]] tables, in that order. Every
 * problem is reported through RulesToml::Fail with the source position of the node at fault. Ids
 * must be unique within one file (checked by the compiler) and across files (checked by
 * LoadRulesFiles). LoadRulesFiles also makes each test's report path start from its rules file's
 * folder.
 */
#include "reader/rules/rules_file.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <toml++/toml.h>

#include "reader/base/ascii_text.h"
#include "reader/base/control_escape.h"
#include "reader/base/files_read.h"
#include "reader/base/opened_file.h"
#include "reader/base/reader_failure.h"
#include "reader/base/web_address.h"
#include "reader/rules/condition_tables.h"
#include "reader/rules/placeholders.h"
#include "reader/rules/rules_toml.h"

namespace {

// A rule's keys besides its conditions.
constexpr std::string_view kRuleKeys[] = {"id", "severity", "message", "link", "test"};

// Holds one file's compile state: reading_ reads values and reports failures with their positions,
// and ids_ maps each id to where it was first given.
class RulesCompiler {
public:
    explicit RulesCompiler(std::string_view fileName) : fileName_(fileName), reading_(fileName) {}

    // A toml::parse_error becomes a failure at the position toml++ gives for it.
    RuleSet Compile(std::string_view text)
    {
        toml::table root;
        try {
            root = toml::parse(text, fileName_);
        } catch (const toml::parse_error& error) {
            reading_.Fail(error.source(), std::string(error.description()));
        }
        RuleSet set;
        // The top-level table may hold only the key "rule", and it must be an array of tables.
        for (auto&& [key, node] : root) {
            if (key.str() != "rule")
                reading_.Fail(key.source(),
                              "unknown key " + Quoted(key.str()) + " (a rules file holds [[rule]] tables only)");
            const toml::array* rules = node.as_array();
            if (!rules || !rules->is_array_of_tables())
                reading_.Fail(node.source(), "\"rule\" must be tables, each written [[rule]]");
            // Rules are compiled and kept in the order the file gives them.
            for (const toml::node& rule : *rules)
                set.rules.push_back(CompileRule(*rule.as_table()));
        }
        return set;
    }

private:
    // Splits the message into pieces that alternate text and placeholder name, starting from one
    // empty text piece. Each placeholder pushes its name and then a new empty text piece, so names
    // always sit at odd indexes. Example: "Found {name} in {{x}}" gives ["Found ", "name", " in
    // {x}"].
    MessageTemplate Message(const toml::node& node)
    {
        std::string text = reading_.String(node, "message");
        if (text.empty())
            reading_.Fail(node.source(), "the message is empty");
        MessageTemplate message{{""}};
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
                message.pieces.back() += c;  // "{{" and "}}" stand for the brace itself
                ++i;
            } else if (c == '{') {
                // With no closing brace the name is empty, so the message fails. A name may hold
                // only lower-case letters a to z and "_", so "{Name}" fails too.
                std::size_t close = text.find('}', i);
                std::string name = close == std::string::npos ? "" : text.substr(i + 1, close - i - 1);
                if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos)
                    reading_.Fail(node.source(), "the message has a \"{\" that begins no placeholder (write \"{{\" for the "
                                        "brace itself)");
                message.pieces.push_back(name);
                message.pieces.push_back("");
                // Jumps to the closing brace; the loop's ++i then moves past it.
                i = close;
            } else if (c == '}') {
                reading_.Fail(node.source(), "the message has a \"}\" that ends no placeholder (write \"}}\" for the brace "
                                    "itself)");
            } else {
                message.pieces.back() += c;
            }
        }
        return message;
    }

    // Each odd piece must be a placeholder that the conditions supply. The failure lists the
    // supplied ones, as "{a}, {b}", to guide the fix.
    void CheckPlaceholders(const Rule& rule, const toml::node& messageNode)
    {
        std::vector<std::string> supplied = SuppliedPlaceholders(rule.conditions);
        for (std::size_t i = 1; i < rule.message.pieces.size(); i += 2)
            if (!IsIn(rule.message.pieces[i], supplied)) {
                std::string list;
                for (const std::string& name : supplied)
                    list += (list.empty() ? "" : ", ") + ("{" + name + "}");
                reading_.Fail(messageNode.source(), "the placeholder {" + rule.message.pieces[i] +
                                                        "} names nothing the rule's conditions match (" +
                                                        (list.empty() ? "they supply none" : "they supply " + list) +
                                                        ")");
            }
    }

    // [[rule.test]]: a report, relative to the rules file, that must make the rule fire or not.
    std::vector<RuleTest> Tests(const toml::node& node)
    {
        const toml::array* tests = node.as_array();
        if (!tests || !tests->is_array_of_tables())
            reading_.Fail(node.source(), "\"test\" must be tables, each written [[rule.test]]");
        std::vector<RuleTest> compiled;
        for (const toml::node& item : *tests) {
            const toml::table& table = *item.as_table();
            RuleTest test{reading_.Where(table.source()), {}, true, std::nullopt};
            // test.fires defaults to true, so this separate flag records whether "fires" was
            // written at all.
            bool fires = false;
            reading_.Keys(table, "a test", {"report", "fires", "message"},
                          [&](std::string_view key, const toml::node& value) {
                              if (key == "report") {
                                  std::string report = reading_.Text(value, key);
                                  // Building the path from a u8string makes std::filesystem read
                                  // the text as UTF-8.
                                  test.report = std::filesystem::path(std::u8string(report.begin(), report.end()));
                              } else if (key == "fires") {
                                  test.fires = reading_.Boolean(value, key);
                                  fires = true;
                              } else {
                                  test.message = reading_.Text(value, key);
                              }
                          });
            if (test.report.empty() || !fires)
                reading_.Fail(table.source(), "a test needs a \"report\" and \"fires\"");
            // A message is checked against a finding, so it makes sense only when the rule must
            // fire.
            if (test.message && !test.fires)
                reading_.Fail(table.source(), "a test's \"message\" is the finding's: \"fires = false\" has none");
            compiled.push_back(std::move(test));
        }
        return compiled;
    }

    // The rule name held by reading_ is cleared until the id passes its checks, set to the id, and
    // cleared again at the end. Only the failures in between name this rule.
    Rule CompileRule(const toml::table& table)
    {
        reading_.NameRule("");
        Rule rule;
        rule.where = reading_.Where(table.source());
        const toml::node* id = table.get("id");
        if (!id)
            reading_.Fail(table.source(), "the rule has no \"id\"");
        rule.id = reading_.String(*id, "id");
        if (rule.id.empty() ||
            rule.id.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.") !=
                std::string::npos)
            reading_.Fail(id->source(),
                          "the id " + Quoted(rule.id) + " may hold only letters a to z, digits, \"-\", \"_\" and \".\"");
        // A repeated id fails and names the position where it was first given.
        if (auto first = ids_.find(rule.id); first != ids_.end())
            reading_.Fail(id->source(), "the id " + Quoted(rule.id) + " is given twice (first at " + first->second + ")");
        ids_.emplace(rule.id, rule.where);
        reading_.NameRule(rule.id);

        // Every key must be a condition key or one of kRuleKeys; this check runs before any other
        // key is read.
        for (auto&& [key, node] : table)
            if (!IsConditionKey(key.str()) && !IsIn(key.str(), kRuleKeys))
                reading_.Fail(key.source(), "unknown condition " + Quoted(key.str()));

        const toml::node* severity = table.get("severity");
        if (!severity)
            reading_.Fail(table.source(), "no \"severity\"");
        std::string severityName = reading_.String(*severity, "severity");
        constexpr Severity kSeverities[] = {Severity::kError, Severity::kWarning, Severity::kInfo};
        // The severity text must equal SeverityName of error, warning or info.
        auto known = std::find_if(std::begin(kSeverities), std::end(kSeverities),
                                  [&](Severity s) { return severityName == SeverityName(s); });
        if (known == std::end(kSeverities))
            reading_.Fail(severity->source(),
                          "the severity " + Quoted(severityName) + " is none of \"error\", \"warning\", \"info\"");
        rule.severity = *known;

        const toml::node* message = table.get("message");
        if (!message)
            reading_.Fail(table.source(), "no \"message\"");
        rule.message = Message(*message);

        if (const toml::node* link = table.get("link")) {
            rule.link = reading_.String(*link, "link");
            // The page makes the link clickable: only a web address may stand there.
            if (!IsWebAddress(rule.link))
                reading_.Fail(link->source(), "the link " + Quoted(rule.link) + " is not a web address (https://...)");
        }

        // The conditions are compiled from the same table. CheckPlaceholders must follow, since it
        // needs both the message pieces and the conditions.
        rule.conditions = CompileConditions(reading_, table);
        if (rule.conditions.empty())
            reading_.Fail(table.source(), "no condition");
        CheckPlaceholders(rule, *message);
        if (const toml::node* tests = table.get("test"))
            rule.tests = Tests(*tests);
        reading_.NameRule("");
        return rule;
    }

    std::string fileName_;
    RulesToml reading_;
    std::map<std::string, std::string> ids_;
};

}  // namespace

// A fresh compiler for each call, so duplicate ids are checked within this one text.
RuleSet CompileRules(std::string_view text, std::string_view fileName)
{
    return RulesCompiler(fileName).Compile(text);
}

// Files are compiled in the given order and their rules appended in that order. ids spans all
// files, so an id repeated in a later file throws ReaderFailure with kReaderBadRules and names the
// first place.
RuleSet LoadRulesFiles(const std::vector<RulesFileName>& files)
{
    RuleSet all;
    std::map<std::string, std::string> ids;  // where each id was given first
    for (const RulesFileName& file : files) {
        const std::string text = ReadRulesFile(file);
        for (Rule& rule : CompileRules(text, NameOf(file)).rules) {
            // A test's report is named from the rules file's folder, wherever the reader runs.
            for (RuleTest& test : rule.tests)
                test.report = file.path.parent_path() / test.report;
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
