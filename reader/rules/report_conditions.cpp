/*
 * Turns the TOML tables of item, windows, write_test, virtualstore, setting and finding conditions
 * into their condition structs. Each compiler hands reading.Keys its list of allowed keys and a
 * callback that fills one field per key. After Keys returns, it checks the rules that span several
 * keys and reports any breach through reading.Fail, citing the node's or table's source. Paths
 * that end in Fail produce no value, so the code relies on Fail not returning.
 */
#include "reader/rules/condition_kinds.h"

#include "reader/base/ascii_text.h"
#include "reader/findings/finding_codes.h"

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

// Shared by two checks: "separators_equal" names these spellings as they stand, and the
// per-separator keys are the spelling plus "_separator" (for example "date" gives
// "date_separator").
constexpr std::pair<std::string_view, Separator> kSeparators[] = {{"date", Separator::kDate},
                                                                  {"decimal", Separator::kDecimal},
                                                                  {"thousand", Separator::kThousand},
                                                                  {"time", Separator::kTime}};

Separator SeparatorNamed(const RulesToml& reading, const toml::node& node)
{
    // A non-string node becomes an empty name, which matches no spelling and so reaches the Fail
    // below.
    std::string name = node.is_string() ? node.as_string()->get() : std::string();
    for (auto [spelling, separator] : kSeparators)
        if (name == spelling)
            return separator;
    reading.Fail(node.source(), "\"separators_equal\" names two of \"date\", \"decimal\", \"thousand\", \"time\"");
}

// A "finding" condition looks at the built-in findings only: a code that names none of them
// (a misspelling, or another rule's "rule:" code) would never hold.
NamePattern BuiltInCode(const RulesToml& reading, const toml::node& node)
{
    NamePattern code = reading.Pattern(node, "code");
    std::span<const FindingKind> kinds = FindingKinds();
    // The code may contain wildcards. It is accepted if it matches at least one built-in code:
    // "AB*" passes when some built-in code starts with "ab" in folded form.
    if (std::none_of(kinds.begin(), kinds.end(), [&](const FindingKind& kind) { return code.Matches(kind.code); }))
        reading.Fail(node.source(), "the finding code " + Quoted(node.as_string()->get()) +
                                " names no built-in finding (README.md lists their codes; a rule cannot look "
                                "at another rule's finding)");
    return code;
}

}  // namespace

ItemCondition CompileItem(const RulesToml& reading, const toml::table& table, std::string_view condition)
{
    ItemCondition item;
    // Any condition name other than "library" or "program" compiles as a product.
    item.kind = condition == "library"   ? ItemCondition::Kind::kLibrary
                : condition == "program" ? ItemCondition::Kind::kProgram
                                         : ItemCondition::Kind::kProduct;
    bool named = false;
    reading.Keys(table, condition, {"name", "version", "folder", "present", "several_folders", "count"},
         [&](std::string_view key, const toml::node& node) {
             if (key == "name") {
                 item.name = reading.Pattern(node, key);
                 named = true;
             } else if (key == "version") {
                 // Refused before the range is read, so a program condition never carries a
                 // version.
                 if (item.kind == ItemCondition::Kind::kProgram)
                     reading.Fail(node.source(), "the drive scan lists programs without their version; an installed "
                                         "program's version is a \"product\" condition");
                 item.version = reading.Range(node, key);
             } else if (key == "folder") {
                 item.folder = reading.Pattern(node, key);
             } else if (key == "present") {
                 item.present = reading.Boolean(node, key);
             } else if (key == "count") {
                 item.count = reading.Count(node, key);
             } else {
                 // Reached for the one listed key not tested above, "several_folders".
                 item.severalFolders = reading.Boolean(node, key);
             }
         });
    // "name" is the only key an item condition cannot do without.
    if (!named)
        reading.Fail(table.source(), std::string(condition) + " needs a \"name\"");
    if (!item.present && item.severalFolders)
        reading.Fail(table.source(), std::string(condition) + ": \"present = false\" and \"several_folders = true\" "
                                                      "cannot both hold");
    if (!item.present && item.count)
        reading.Fail(table.source(), std::string(condition) + ": \"present = false\" and a \"count\" cannot both be "
                                                              "given (no line found is count = \"0\")");
    return item;
}

WindowsCondition CompileWindows(const RulesToml& reading, const toml::table& table)
{
    WindowsCondition windows;
    reading.Keys(table, "windows",
         {"type", "version", "server", "language", "code_page", "date_separator", "decimal_separator",
          "thousand_separator", "time_separator", "separators_equal"},
         [&](std::string_view key, const toml::node& node) {
             if (key == "type") {
                 std::string type = reading.String(node, key);
                 // Compared with ASCII case ignored, then stored upper-cased, so "windows10" is
                 // kept as "WINDOWS10".
                 auto known =
                     std::find_if(std::begin(kWindowsTypes), std::end(kWindowsTypes),
                                  [&](std::string_view name) { return EqualIgnoringAsciiCase(name, type); });
                 if (known == std::end(kWindowsTypes))
                     reading.Fail(node.source(),
                          "unknown Windows type " + Quoted(type) + " (known: " + JoinedQuoted(kWindowsTypes) + ")");
                 windows.type = AsciiUpper(type);
             } else if (key == "version") {
                 windows.version = reading.Range(node, key);
             } else if (key == "server") {
                 windows.server = reading.Boolean(node, key);
             } else if (key == "language") {
                 windows.language = reading.Pattern(node, key);
             } else if (key == "code_page") {
                 std::optional<std::int64_t> page = node.value<std::int64_t>();
                 // Short-circuit order matters: when the node is not an integer, *page is never
                 // read. An integer such as 0 or 70000 fails the range check.
                 if (!node.is_integer() || *page < 1 || *page > 65535)
                     reading.Fail(node.source(), "\"code_page\" must be a number from 1 to 65535");
                 windows.codePage = static_cast<unsigned>(*page);
             } else if (key == "separators_equal") {
                 const toml::array* pair = node.as_array();
                 // Checked before indexing, so (*pair)[0] and (*pair)[1] both exist.
                 if (!pair || pair->size() != 2)
                     reading.Fail(node.source(),
                          "\"separators_equal\" names two of \"date\", \"decimal\", \"thousand\", \"time\"");
                 Separator first = SeparatorNamed(reading, (*pair)[0]), second = SeparatorNamed(reading, (*pair)[1]);
                 if (first == second)
                     reading.Fail(node.source(), "\"separators_equal\" names the same separator twice");
                 windows.separatorsEqual = {first, second};
             } else {
                 // Only the four "<name>_separator" keys reach this branch. The loop finds the
                 // spelling whose key matches, so "time_separator" = ":" adds {kTime, ":"}.
                 std::string value = reading.String(node, key);
                 for (auto [spelling, separator] : kSeparators)
                     if (key == std::string(spelling) + "_separator")
                         windows.separatorValues.push_back({separator, value});
             }
         });
    // A table with no keys at all has nothing to test.
    if (table.empty())
        reading.Fail(table.source(), "windows needs at least one test");
    return windows;
}

WriteTestCondition CompileWriteTest(const RulesToml& reading, const toml::table& table)
{
    WriteTestCondition test;
    reading.Keys(table, "write_test", {"label", "failed", "step"}, [&](std::string_view key, const toml::node& node) {
        if (key == "label") {
            test.label = reading.Pattern(node, key);
        } else if (key == "failed") {
            test.failed = reading.Boolean(node, key);
        } else {
            std::string step = reading.String(node, key);
            // The step must be spelled exactly as one of kWriteTestSteps, with case counting.
            if (!IsIn(step, kWriteTestSteps))
                reading.Fail(node.source(),
                     "unknown write test step " + Quoted(step) + " (known: " + JoinedQuoted(kWriteTestSteps) + ")");
            test.step = step;
        }
    });
    if (table.empty())
        reading.Fail(table.source(), "write_test needs at least one test (\"label\", \"failed\" or \"step\")");
    // Only an explicit "failed = false" conflicts with a step. Leaving "failed" out is accepted.
    if (test.step && test.failed == false)
        reading.Fail(table.source(), "write_test: a \"step\" is where the test failed, so \"failed = false\" cannot hold");
    return test;
}

VirtualStoreCondition CompileVirtualStore(const RulesToml& reading, const toml::table& table)
{
    using Kind = VirtualStoreOutcome::Kind;
    constexpr Kind kKinds[] = {Kind::kNone, Kind::kDeleted, Kind::kUnableToDelete, Kind::kErrorDeleting};
    // The spellings of every outcome, used only to list the known ones in the error message.
    std::vector<std::string_view> names;
    for (Kind kind : kKinds)
        names.push_back(VirtualStoreKindName(kind));
    std::optional<VirtualStoreCondition> condition;
    reading.Keys(table, "virtualstore", {"outcome"}, [&](std::string_view key, const toml::node& node) {
        std::string outcome = reading.String(node, key);
        // A condition is set only when the text equals one outcome's name; anything else fails at
        // once.
        for (Kind kind : kKinds)
            if (outcome == VirtualStoreKindName(kind))
                condition = VirtualStoreCondition{kind};
        if (!condition)
            reading.Fail(node.source(),
                 "unknown VirtualStore outcome " + Quoted(outcome) + " (known: " + JoinedQuoted(names) + ")");
    });
    if (!condition)
        reading.Fail(table.source(), "virtualstore needs an \"outcome\"");
    return *condition;
}

SettingCondition CompileSetting(const RulesToml& reading, const toml::table& table)
{
    using Test = SettingCondition::Test;
    SettingCondition setting;
    bool hasFile = false, hasSection = false;
    // Counts equals, matches, missing and present together. Giving two of them, even "missing" and
    // "present", is refused below.
    int tests = 0;
    reading.Keys(table, "setting", {"file", "section", "key", "equals", "matches", "missing", "present"},
         [&](std::string_view key, const toml::node& node) {
             if (key == "file") {
                 setting.file = reading.Pattern(node, key);
                 hasFile = true;
             } else if (key == "section") {
                 setting.section = reading.Text(node, key);
                 hasSection = true;
             } else if (key == "key") {
                 setting.key = reading.Text(node, key);
             } else if (key == "equals") {
                 setting.test = Test::kEquals;
                 setting.equals = reading.String(node, key);
                 // An empty "equals" is refused; the message points to matches = '^$' instead.
                 if (setting.equals.empty())
                     reading.Fail(node.source(), "\"equals\" is empty (an empty value is matches = '^$')");
                 ++tests;
             } else if (key == "matches") {
                 setting.matches = reading.Regex(node, key);
                 setting.test = Test::kMatches;
                 ++tests;
             } else {
                 bool holds = reading.Boolean(node, key);
                 // "missing = true" and "present = false" both give kMissing. "missing = false"
                 // and "present = true" both give kPresent.
                 setting.test = (key == "missing") == holds ? Test::kMissing : Test::kPresent;
                 ++tests;
             }
         });
    if (!hasFile || !hasSection)
        reading.Fail(table.source(), "setting needs a \"file\" and a \"section\"");
    if (tests > 1)
        reading.Fail(table.source(), "setting: give one of \"equals\", \"matches\", \"missing\", \"present\"");
    // A value test needs a key to read the value from.
    if (!setting.key && (setting.test == Test::kEquals || setting.test == Test::kMatches))
        reading.Fail(table.source(), "setting: a value is tested under a \"key\"");
    return setting;
}

FindingCondition CompileFinding(const RulesToml& reading, const toml::table& table)
{
    std::optional<FindingCondition> finding;
    std::optional<NamePattern> subject;
    reading.Keys(table, "finding", {"code", "subject"}, [&](std::string_view key, const toml::node& node) {
        // The subject is held apart because it may come before the code. It is attached once the
        // code is known to be present.
        if (key == "code")
            finding = FindingCondition{BuiltInCode(reading, node), {}};
        else
            subject = reading.Pattern(node, key);
    });
    if (!finding)
        reading.Fail(table.source(), "finding needs a \"code\"");
    finding->subject = std::move(subject);
    return *finding;
}
