/*
 * Matches each kind of condition on what the report found against the report's view, giving a
 * Match of named values and cited lines, or nothing when it does not hold. Each operator() reads
 * the view, and for lists and settings also the report's lines, building its Match as it goes.
 * Where the report may show a list only in part, the view's complete flags decide whether an
 * absence counts. AddWholeLines and SeparatorField serve several of the operators.
 */
#include "reader/rules/condition_matcher.h"

#include <map>
#include <set>

#include "reader/base/ascii_text.h"
#include "reader/parse/report_line_split.h"
#include "reader/rules/case_fold.h"

namespace {

// A folder pattern may be written with or without the folder's trailing backslash.
bool FolderMatches(const NamePattern& pattern, std::string_view folder)
{
    if (pattern.Matches(folder))
        return true;
    // A pattern written as "C:\App" also matches the folder "C:\App\" on this second try.
    return folder.ends_with('\\') && pattern.Matches(folder.substr(0, folder.size() - 1));
}

// The items whose name (in any case) stands in two folders or more.
std::vector<std::uint32_t> InSeveralFolders(const ViewItems& items, const std::vector<std::uint32_t>& found)
{
    // Names and folders are both case-folded, so "Foo.dll" in "C:\a" and "FOO.DLL" in "c:\A" share
    // one name and one folder; the set keeps each folder once.
    std::map<std::string, std::set<std::string>> folders;
    for (std::uint32_t index : found)
        folders[CaseFolded(items[index].name)].insert(CaseFolded(items[index].folder));
    std::vector<std::uint32_t> several;
    // A second pass keeps the items in the order found gave them.
    for (std::uint32_t index : found)
        if (folders[CaseFolded(items[index].name)].size() >= 2)
            several.push_back(index);
    return several;
}

}  // namespace

std::optional<Match> ConditionMatcher::operator()(const ItemCondition& c) const
{
    const ViewItems& items = view_.items[static_cast<std::size_t>(c.kind)];
    std::vector<std::uint32_t> found = items.Named(c.name);
    // This runs before the folder and version filters below, so folders the pattern rules out
    // still count toward "two or more".
    if (c.severalFolders)
        found = InSeveralFolders(items, found);
    std::erase_if(found, [&](std::uint32_t index) {
        const ViewItem& item = items[index];
        return (c.folder && !FolderMatches(*c.folder, item.folder)) || (c.version && !c.version->Contains(item.version));
    });
    // Absence holds only when no item is left and the list is complete, since a list shown in part
    // cannot prove it; the match then cites the lines showing the whole list.
    if (!c.present) {
        if (!found.empty() || !items.complete)
            return std::nullopt;
        Match match;
        AddWholeLines(items, match);
        return match;
    }
    // The count applies to lines, not items. On a list shown in part, "> 3" with 5 lines holds,
    // because more lines keep it above 3. "< 10" never holds there, because more lines could pass
    // 10.
    const std::vector<std::pair<std::uint32_t, std::size_t>> lines = items.LinesOf(found);
    // A list the report does not show whole may hold more lines than it shows: only a count that
    // more lines would keep in the range holds there.
    if (c.count && !(items.complete ? c.count->Contains(lines.size()) : c.count->ContainsFrom(lines.size())))
        return std::nullopt;
    // Without a count at least one item must remain; with one, "= 0" can hold on no items, and the
    // whole-list lines are cited instead.
    if (!c.count && found.empty())
        return std::nullopt;
    Match match;
    for (std::uint32_t index : found) {
        const ViewItem& item = items[index];
        match.Add("name", item.name);
        // Programs give no version value.
        if (c.kind != ItemCondition::Kind::kProgram)
            match.Add("version", item.version);
        match.Add("folder", item.folder);
        match.Add("path", ItemPath(item));
    }
    for (auto [index, number] : lines)
        match.Add(ItemLine(c.kind, items[index], number));
    if (lines.empty())
        AddWholeLines(items, match);
    return match;
}

std::optional<Match> ConditionMatcher::operator()(const WindowsCondition& c) const
{
    // With no Windows section in the view, no Windows condition holds.
    if (!view_.windows)
        return std::nullopt;
    const ViewWindows& w = *view_.windows;
    Match match;
    // A field the report did not show fails like a test that does not pass; one that holds cites
    // its line.
    auto holds = [&](const ViewField& field, bool test) {
        if (!field.line || !test)
            return false;
        match.Add(*field.line);
        return true;
    };
    // Only the report's value is upper-cased here; c.type is compared as stored.
    if (c.type && !holds(w.type, AsciiUpper(w.type.value) == *c.type))
        return std::nullopt;
    if (c.version && !holds(w.version, c.version->Contains(w.version.value)))
        return std::nullopt;
    // Server-ness has no field of its own: it is tested on w.server but cites the type's line.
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
        // Both separators must be shown: a's line is cited through holds, b's after it.
        if (!b.line || !holds(a, a.value == b.value))
            return std::nullopt;
        match.Add(*b.line);
    }
    // These values are given whichever parts of the condition were asked for.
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

std::optional<Match> ConditionMatcher::operator()(const WriteTestCondition& c) const
{
    Match match;
    bool any = false;
    for (const ViewWriteTest& test : view_.writeTests) {
        // Tests without a verdict line are skipped, as are those the label or the failed flag rule
        // out.
        if (!test.verdict || (c.label && !c.label->Matches(test.label)) || (c.failed && test.failed != *c.failed))
            continue;
        std::optional<std::string_view> path;
        if (c.step) {
            // A step condition looks only at failed tests with a failing step line; After finding
            // nothing past "- Unable to <step> " skips the test, and what it finds becomes the
            // path.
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
    // Holds if any test passed; the values and lines of every passing test go into one match.
    return any ? std::optional<Match>(match) : std::nullopt;
}

std::optional<Match> ConditionMatcher::operator()(const VirtualStoreCondition& c) const
{
    if (!view_.virtualStore || view_.virtualStore->kind != c.outcome)
        return std::nullopt;
    Match match;
    match.Add("outcome", VirtualStoreKindName(c.outcome));
    // An outcome of kNone gives no path.
    if (c.outcome != VirtualStoreOutcome::Kind::kNone)
        match.Add("path", view_.virtualStore->path);
    if (view_.virtualStore->line)
        match.Add(*view_.virtualStore->line);
    return match;
}

std::optional<Match> ConditionMatcher::operator()(const SettingCondition& c) const
{
    using Test = SettingCondition::Test;
    Match match;
    bool any = false;
    for (const ViewSettingsFile& file : view_.settingsFiles) {
        if (!c.file.Matches(file.name))
            continue;
        const IniSection* section = file.ini.Section(c.section);
        // An entry is looked up only when the section exists and a key is given.
        const IniEntry* entry = section && c.key ? IniText::Key(*section, *c.key) : nullptr;
        // Without a key, found means the section exists.
        bool found = c.key ? entry != nullptr : section != nullptr;
        bool holds = false;
        switch (c.test) {
        case Test::kPresent: holds = found; break;
        case Test::kMissing: holds = !found; break;
        // Values compare case-folded, so "TRUE" equals "true".
        case Test::kEquals: holds = found && EqualIgnoringCase(entry->value, c.equals); break;
        case Test::kMatches: holds = found && c.matches->FoundIn(entry->value); break;
        }
        if (!holds)
            continue;
        any = true;
        match.Add("file", file.name);
        // A missing section or key is named as the condition wrote it, because there is no entry
        // to take it from.
        match.Add("section", section ? section->name : c.section);
        match.Add(file.nameLine);
        // A section whose line number is 0 cites no line.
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

std::optional<Match> ConditionMatcher::operator()(const FindingCondition& c) const
{
    Match match;
    bool any = false;
    // Every built-in finding whose code, and subject if given, match adds its values and lines to
    // the one match.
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

void ConditionMatcher::AddWholeLines(const ViewItems& items, Match& match) const
{
    for (const ReportLine& line : items.wholeLines) {
        // A line that carries its text is cited as is; one held only by number is read back from
        // the report, up to kLongestLineHeld. Without report lines, it is cited with its empty
        // text.
        if (!line.text.empty() || !report_.lines)
            match.Add(line);
        else
            report_.lines->ReadHeld(line.number, line.number, kLongestLineHeld,
                                    [&](std::size_t number, std::string_view text) { match.Add({number, std::string(text)}); });
    }
}

const ViewField& ConditionMatcher::SeparatorField(Separator separator) const
{
    // Indexes by the enumerator's value; callers check view_.windows first.
    return view_.windows->separators[static_cast<std::size_t>(separator)];
}
