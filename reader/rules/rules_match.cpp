#include "reader/rules/rules_match.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

#include "reader/base/ascii_text.h"
#include "reader/findings/listed_values.h"
#include "reader/rules/case_fold.h"
#include "reader/rules/report_view.h"

namespace {

// What a condition matched: the values of its placeholders (each value once, in report order; the
// first few kept, the others counted) and the report lines that show it.
class Match {
public:
    void Add(std::string_view name, std::string_view value)
    {
        auto named = values_.find(name);
        if (named == values_.end())
            named = values_.emplace(std::string(name), Values{}).first;
        Values& values = named->second;
        // The few values that are listed are searched; beyond them a set is (a wildcard may match a
        // hundred thousand distinct items, and a search of all before each would be quadratic).
        if (values.seen.empty()) {
            if (std::find(values.listed.begin(), values.listed.end(), value) != values.listed.end())
                return;
            if (values.listed.size() < kListedValues) {
                values.listed.emplace_back(value);
                return;
            }
            values.seen.insert(values.listed.begin(), values.listed.end());
        }
        if (!values.seen.contains(value))
            values.seen.emplace(value);
    }
    void Add(const ReportLine& line) { lines_.push_back(line); }

    // Takes the other's lines, and the values of placeholders this match has none for yet.
    void Merge(Match&& other)
    {
        for (auto& [name, values] : other.values_)
            values_.try_emplace(name, std::move(values));
        lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
    }

    // The values joined as a built-in finding's message joins them: the first ten, then how many more.
    std::string Value(const std::string& name) const
    {
        auto found = values_.find(name);
        return found == values_.end() ? "" : JoinedWithCommas(found->second.listed, found->second.Count());
    }

    std::vector<ReportLine> Lines() const
    {
        std::vector<ReportLine> lines = lines_;
        std::stable_sort(lines.begin(), lines.end(),
                         [](const ReportLine& a, const ReportLine& b) { return a.number < b.number; });
        lines.erase(std::unique(lines.begin(), lines.end(),
                                [](const ReportLine& a, const ReportLine& b) { return a.number == b.number; }),
                    lines.end());
        return lines;
    }

private:
    // Looked up by a view, without a copy of the text.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Values {
        std::vector<std::string> listed;                                   // the first kListedValues
        std::unordered_set<std::string, ViewHash, std::equal_to<>> seen;  // all, once there are more
        std::size_t Count() const { return seen.empty() ? listed.size() : seen.size(); }
    };
    std::map<std::string, Values, std::less<>> values_;
    std::vector<ReportLine> lines_;
};

class ConditionMatcher {
public:
    ConditionMatcher(const ReportView& view, const std::vector<Finding>& builtIn) : view_(view), builtIn_(builtIn) {}

    std::optional<Match> operator()(const ItemCondition& c) const
    {
        const ViewItems& items = view_.items[static_cast<std::size_t>(c.kind)];
        std::vector<std::uint32_t> found = items.Named(c.name);
        std::erase_if(found, [&](std::uint32_t index) {
            const ViewItem& item = items[index];
            return (c.folder && !FolderMatches(*c.folder, item.folder)) || (c.version && !c.version->Contains(item.version));
        });
        if (!c.present) {
            if (found.empty() && items.complete)
                return Match{};
            return std::nullopt;
        }
        if (c.severalFolders)
            found = InSeveralFolders(items, found);
        if (found.empty())
            return std::nullopt;
        Match match;
        for (std::uint32_t index : found) {
            const ViewItem& item = items[index];
            match.Add("name", item.name);
            if (c.kind != ItemCondition::Kind::kProgram)
                match.Add("version", item.version);
            match.Add("folder", item.folder);
            match.Add("path", ItemPath(item));
        }
        for (auto [index, number] : items.LinesOf(found))
            match.Add(ItemLine(c.kind, items[index], number));
        return match;
    }

    std::optional<Match> operator()(const WindowsCondition& c) const
    {
        if (!view_.windows)
            return std::nullopt;
        const ViewWindows& w = *view_.windows;
        Match match;
        auto holds = [&](const ViewField& field, bool test) {
            if (!field.line || !test)
                return false;
            match.Add(*field.line);
            return true;
        };
        if (c.type && !holds(w.type, AsciiUpper(w.type.value) == *c.type))
            return std::nullopt;
        if (c.version && !holds(w.version, c.version->Contains(w.version.value)))
            return std::nullopt;
        if (c.server && !holds(w.type, w.server == *c.server))
            return std::nullopt;
        if (c.language && !holds(w.language, c.language->Matches(w.language.value)))
            return std::nullopt;
        // The code page the report was read in: the language's, or the one the user gave.
        if (c.codePage && *c.codePage != view_.codePage)
            return std::nullopt;
        if (c.codePage && w.language.line)
            match.Add(*w.language.line);
        for (const auto& [separator, value] : c.separatorValues)
            if (!holds(SeparatorField(separator), SeparatorField(separator).value == value))
                return std::nullopt;
        if (c.separatorsEqual) {
            const ViewField& a = SeparatorField(c.separatorsEqual->first);
            const ViewField& b = SeparatorField(c.separatorsEqual->second);
            if (!b.line || !holds(a, a.value == b.value))
                return std::nullopt;
            match.Add(*b.line);
        }
        match.Add("windows", w.type.value);
        match.Add("windows_version", w.version.value);
        match.Add("language", w.language.value);
        match.Add("code_page", std::to_string(view_.codePage));
        static constexpr std::pair<Separator, const char*> kNames[] = {{Separator::kDate, "date_separator"},
                                                                       {Separator::kDecimal, "decimal_separator"},
                                                                       {Separator::kThousand, "thousand_separator"},
                                                                       {Separator::kTime, "time_separator"}};
        for (auto [separator, name] : kNames)
            match.Add(name, SeparatorField(separator).value);
        return match;
    }

    std::optional<Match> operator()(const WriteTestCondition& c) const
    {
        Match match;
        bool any = false;
        for (const ViewWriteTest& test : view_.writeTests) {
            if (!test.verdict || (c.label && !c.label->Matches(test.label)) || (c.failed && test.failed != *c.failed))
                continue;
            std::optional<std::string_view> path;
            if (c.step) {
                if (!test.failed || !test.failingStep)
                    continue;
                path = After(test.failingStep->text, "- Unable to " + *c.step + " ");
                if (!path)
                    continue;
                match.Add("step", *c.step);
                match.Add("path", *path);
            }
            match.Add("label", test.label);
            match.Add("folder", test.folder);
            match.Add(test.folderLine);
            if (test.failingStep && test.failed)
                match.Add(*test.failingStep);
            match.Add(*test.verdict);
            any = true;
        }
        return any ? std::optional<Match>(match) : std::nullopt;
    }

    std::optional<Match> operator()(const VirtualStoreCondition& c) const
    {
        if (!view_.virtualStore || view_.virtualStore->kind != c.outcome)
            return std::nullopt;
        Match match;
        match.Add("outcome", VirtualStoreKindName(c.outcome));
        if (c.outcome != VirtualStoreOutcome::Kind::kNone)
            match.Add("path", view_.virtualStore->path);
        if (view_.virtualStore->line)
            match.Add(*view_.virtualStore->line);
        return match;
    }

    std::optional<Match> operator()(const SettingCondition& c) const
    {
        using Test = SettingCondition::Test;
        Match match;
        bool any = false;
        for (const ViewSettingsFile& file : view_.settingsFiles) {
            if (!c.file.Matches(file.name))
                continue;
            const IniSection* section = file.ini.Section(c.section);
            const IniEntry* entry = section && c.key ? IniText::Key(*section, *c.key) : nullptr;
            bool found = c.key ? entry != nullptr : section != nullptr;
            bool holds = false;
            switch (c.test) {
            case Test::kPresent: holds = found; break;
            case Test::kMissing: holds = !found; break;
            case Test::kEquals: holds = found && EqualIgnoringCase(entry->value, c.equals); break;
            case Test::kMatches: holds = found && c.matches->FoundIn(entry->value); break;
            }
            if (!holds)
                continue;
            any = true;
            match.Add("file", file.name);
            match.Add("section", section ? section->name : c.section);
            match.Add(file.nameLine);
            if (section && section->line.number)
                match.Add(section->line);
            if (c.key) {
                match.Add("key", entry ? entry->key : *c.key);
                if (entry) {
                    match.Add("value", entry->value);
                    match.Add(entry->line);
                }
            }
        }
        return any ? std::optional<Match>(match) : std::nullopt;
    }

    std::optional<Match> operator()(const FindingCondition& c) const
    {
        Match match;
        bool any = false;
        for (const Finding& finding : builtIn_) {
            if (!c.code.Matches(finding.code) || (c.subject && !c.subject->Matches(finding.subject)))
                continue;
            any = true;
            match.Add("finding", finding.code);
            match.Add("subject", finding.subject);
            for (const ReportLine& line : finding.lines)
                match.Add(line);
        }
        return any ? std::optional<Match>(match) : std::nullopt;
    }

    // All conditions hold: their matches merged, the first condition's values taking precedence.
    std::optional<Match> All(const std::vector<Condition>& conditions) const
    {
        Match all;
        for (const Condition& condition : conditions) {
            std::optional<Match> match = std::visit(*this, condition);
            if (!match)
                return std::nullopt;
            all.Merge(std::move(*match));
        }
        return all;
    }

private:
    // A folder pattern may be written with or without the folder's trailing backslash.
    static bool FolderMatches(const NamePattern& pattern, std::string_view folder)
    {
        if (pattern.Matches(folder))
            return true;
        return folder.ends_with('\\') && pattern.Matches(folder.substr(0, folder.size() - 1));
    }

    // The items whose name (in any case) stands in two folders or more.
    static std::vector<std::uint32_t> InSeveralFolders(const ViewItems& items, const std::vector<std::uint32_t>& found)
    {
        std::map<std::string, std::set<std::string>> folders;
        for (std::uint32_t index : found)
            folders[CaseFolded(items[index].name)].insert(CaseFolded(items[index].folder));
        std::vector<std::uint32_t> several;
        for (std::uint32_t index : found)
            if (folders[CaseFolded(items[index].name)].size() >= 2)
                several.push_back(index);
        return several;
    }

    const ViewField& SeparatorField(Separator separator) const
    {
        return view_.windows->separators[static_cast<std::size_t>(separator)];
    }

    const ReportView& view_;
    const std::vector<Finding>& builtIn_;
};

std::string Filled(const MessageTemplate& message, const Match& match)
{
    std::string text;
    for (std::size_t i = 0; i < message.pieces.size(); ++i)
        text += i % 2 == 0 ? message.pieces[i] : match.Value(message.pieces[i]);
    return text;
}

// The sections and keys that the rules' setting conditions ask about.
IniWanted SettingsWanted(const RuleSet& rules)
{
    IniWanted wanted;
    auto add = [&](const std::vector<Condition>& conditions) {
        for (const Condition& condition : conditions)
            if (const auto* setting = std::get_if<SettingCondition>(&condition)) {
                wanted.files.push_back(&setting->file);
                wanted.sections.insert(AsciiUpper(setting->section));
                if (setting->key)
                    wanted.keys.insert(AsciiUpper(*setting->key));
            }
    };
    for (const Rule& rule : rules.rules) {
        add(rule.conditions);
        for (const std::vector<Condition>& alternative : rule.alternatives)
            add(alternative);
    }
    return wanted;
}

}  // namespace

std::vector<Finding> MatchRules(const RuleSet& rules, const ParsedReport& report,
                                    const std::vector<Finding>& builtIn)
{
    if (rules.rules.empty())
        return {};
    const IniWanted settings = SettingsWanted(rules);
    const ReportView view = ViewOf(report, settings);
    const ConditionMatcher matcher(view, builtIn);
    std::vector<Finding> findings;
    for (const Rule& rule : rules.rules) {
        std::optional<Match> match = matcher.All(rule.conditions);
        if (match && !rule.alternatives.empty()) {
            // The first alternative that holds, in the order written.
            std::optional<Match> alternative;
            for (const std::vector<Condition>& conditions : rule.alternatives)
                if ((alternative = matcher.All(conditions)))
                    break;
            if (alternative)
                match->Merge(std::move(*alternative));
            else
                match.reset();
        }
        if (!match)
            continue;
        findings.push_back(
            Finding{.code = "rule:" + rule.id,
                    .severity = rule.severity,
                    .message = Filled(rule.message, *match),
                    .lines = match->Lines(),
                    .link = rule.link});
    }
    return findings;
}
