#include <gtest/gtest.h>

#include "tests/reader/rules/rule_cases.h"

// The conditions added for support engineers: groups, counts, the header's facts and free text.
namespace rule_cases {
namespace {

// The standard header with its date line and date separator replaced.
std::string HeaderDated(const std::string& performedOn, const std::string& separator)
{
    std::string header = Header();
    header.replace(header.find("12/14/2019 10:31:02 AM"), 22, performedOn);
    header.replace(header.find("-Date Separator = /"), 19, "-Date Separator = " + separator);
    return header;
}

std::string Dated(const std::string& performedOn, const std::string& separator = "/")
{
    return Report(&Parts::header, HeaderDated(performedOn, separator));
}

std::string CutShort(std::string scanLists)
{
    return Parts{.scanLists = std::move(scanLists), .complete = false}.Text();
}

// The scan lists, then the error lines after them: the first error is at line 88 + the lists' lines.
std::string WithScanErrors(std::vector<std::string_view> dlls, std::vector<std::string_view> errors)
{
    std::vector<std::string_view> lines{"", ""};
    lines.insert(lines.end(), errors.begin(), errors.end());
    return Report(&Parts::scanLists, Scan(dlls) + Lines(lines));
}

const std::string kYexOldAndNew = Scan({"-DLL Found YEX.DLL (1.0) in C:\\A\\", "-DLL Found YEX.DLL (2.0) in C:\\B\\"});

const MatchCase kGroupCases[] = {
    {"NotAroundAnAbsentLibrary", Rule("not = { library = { name = \"GORP.DLL\" } }"),
     Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\"})), {{"rule:r", "hit", {}}}},
    {"NotAroundAPresentLibrary", Rule("not = { library = { name = \"obi32.dll\" } }"),
     Report(&Parts::scanLists, Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\"})), {}},
    // A report cut short in the scan cannot show that a library is not there.
    {"NotInACutReport", Rule("not = { library = { name = \"GORP.DLL\" } }"),
     CutShort(Scan({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\"})), {}},
    // A date that cannot be read decides nothing, either way.
    {"NotAroundAnUnreadableDate", Rule("not = { performed = { before = \"2030-01-01\" } }"),
     Dated("14 Dec 2019"), {}},
    {"AnyInsideAll",
     Rule("all = [ { any = [ { windows = { type = \"Windows8\" } }, { windows = { type = \"Windows7\" } } ] },\n"
          "        { virtualstore = { outcome = \"deleted\" } } ]",
          "{windows} {outcome}"),
     Parts().Text(), {{"rule:r", "Windows7 deleted", {5, 72}}}},
    {"AllInsideNotOneFails",
     Rule("not = { all = [ { windows = { type = \"Windows7\" } }, { windows = { type = \"Windows8\" } } ] }"),
     Parts().Text(), {{"rule:r", "hit", {}}}},
    // What a "not" holds on names nothing: twice negated, a condition holds without its values.
    {"NotInsideNot", Rule("not = { not = { windows = { type = \"Windows7\" } } }"), Parts().Text(),
     {{"rule:r", "hit", {}}}},
    {"NotInsideNotFails", Rule("not = { not = { windows = { type = \"Windows8\" } } }"), Parts().Text(), {}},
};
INSTANTIATE_TEST_SUITE_P(Groups, RuleMatching, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return info.param.name; });

const MatchCase kCountCases[] = {
    {"AboveTheCount", LibraryRule(R"({ name = "YEX.DLL", count = "> 1" })", "{folder}"),
     Report(&Parts::scanLists, kYexOldAndNew), {{"rule:r", "C:\\A\\, C:\\B\\", {kFirstDll, kFirstDll + 1}}}},
    // The edge: two lines are not more than two.
    {"AtTheCount", LibraryRule(R"({ name = "YEX.DLL", count = "> 2" })"), Report(&Parts::scanLists, kYexOldAndNew),
     {}},
    // Lines found, not distinct libraries: the scan may list one copy twice.
    {"LinesNotItems", LibraryRule(R"({ name = "YEX.DLL", count = ">= 2" })", "{path}"),
     Report(&Parts::scanLists,
            Scan({"-DLL Found YEX.DLL (1.0) in C:\\A\\", "-DLL Found YEX.DLL (1.0) in C:\\A\\"})),
     {{"rule:r", "C:\\A\\YEX.DLL", {kFirstDll, kFirstDll + 1}}}},
    {"CountAfterTheVersionFilter", LibraryRule(R"({ name = "YEX.DLL", version = "< 2", count = "> 1" })"),
     Report(&Parts::scanLists, kYexOldAndNew), {}},
    {"FewerInAWholeList", LibraryRule(R"({ name = "YEX.DLL", count = "< 3" })", "{name}"),
     Report(&Parts::scanLists, kYexOldAndNew), {{"rule:r", "YEX.DLL", {kFirstDll, kFirstDll + 1}}}},
    // A cut list may go on with more copies: "fewer than" proves nothing there, "more than" does.
    {"FewerInACutList", LibraryRule(R"({ name = "YEX.DLL", count = "< 3" })", "{name}"), CutShort(kYexOldAndNew), {}},
    {"MoreInACutList", LibraryRule(R"({ name = "YEX.DLL", count = "> 1" })", "{name}"), CutShort(kYexOldAndNew),
     {{"rule:r", "YEX.DLL", {kFirstDll, kFirstDll + 1}}}},
    // None found, in a whole list: the evidence is the scan's last line.
    {"NoneCounted", Rule("library = { name = \"GORP.DLL\", count = \"0\" }"), Report(&Parts::scanLists, kYexOldAndNew),
     {{"rule:r", "hit", {kFirstDll + 2}}}},
    {"ProgramCount", Rule("program = { name = \"*.exe\", count = \"2\" }", "{name}"),
     Report(&Parts::scanLists, Scan({}, {"-EXE Found A.EXE in C:\\A\\", "-EXE Found B.EXE in C:\\A\\"})),
     {{"rule:r", "A.EXE, B.EXE", {kFirstDll + 1, kFirstDll + 2}}}},
    {"ProductCount", Rule("product = { name = \"*.exe\", count = \">= 2\" }"), Parts().Text(), {}},
    // several_folders counts every copy of the name: an old copy beside a new one is what it is for.
    {"SeveralFoldersBeforeTheVersion",
     LibraryRule(R"({ name = "YEX.DLL", several_folders = true, version = "< 2" })", "{path}"),
     Report(&Parts::scanLists, kYexOldAndNew), {{"rule:r", "C:\\A\\YEX.DLL", {kFirstDll}}}},
};
INSTANTIATE_TEST_SUITE_P(Counts, RuleMatching, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return info.param.name; });

// Header lines: the version at 1, the date at 3, the date separator at 9.
const MatchCase kHeaderCases[] = {
    {"DorvexBelow", Rule("dorvex = { version = \"< 1.0.12.2\" }", "{dorvex_version}"), Parts().Text(),
     {{"rule:r", "1.0.12.1", {1}}}},
    {"DorvexAtTheBound", Rule("dorvex = { version = \"< 1.0.12.1\" }"), Parts().Text(), {}},
    {"PerformedBefore", Rule("performed = { before = \"2019-12-15\" }", "{performed}"), Parts().Text(),
     {{"rule:r", "12/14/2019 10:31:02 AM", {3, 9}}}},
    // The edges: the same day is neither before nor after it.
    {"PerformedOnTheDayIsNotBefore", Rule("performed = { before = \"2019-12-14\" }"), Parts().Text(), {}},
    {"PerformedOnTheDayIsNotAfter", Rule("performed = { after = \"2019-12-14\" }"), Parts().Text(), {}},
    {"PerformedAfter", Rule("performed = { after = \"2019-12-13\" }"), Parts().Text(), {{"rule:r", "hit", {3, 9}}}},
    {"DayMonthYear", Rule("performed = { after = \"2019-12-13\", before = \"2019-12-15\" }"),
     Dated("14.12.2019 10:31:02", "."), {{"rule:r", "hit", {3, 9}}}},
    {"YearFirstWithBlanks", Rule("performed = { before = \"2019-12-15\" }"), Dated("2019. 12. 14. 10:31:02", "."),
     {{"rule:r", "hit", {3, 9}}}},
    {"TwoDigitYear", Rule("performed = { before = \"2020-01-01\" }"), Dated("14/12/19"), {{"rule:r", "hit", {3, 9}}}},
    // 12/11/2019 is 11 December or 12 November: the rule must hold on both days.
    {"AmbiguousDayAndMonthBothHold", Rule("performed = { before = \"2019-12-31\" }"), Dated("12/11/2019 09:00:00"),
     {{"rule:r", "hit", {3, 9}}}},
    {"AmbiguousDayAndMonthOneHolds", Rule("performed = { before = \"2019-12-01\" }"), Dated("12/11/2019 09:00:00"),
     {}},
    // Written with another separator than the header names: not a date the program wrote.
    {"OtherSeparator", Rule("performed = { before = \"2030-01-01\" }"), Dated("2019-12-14"), {}},
    {"MonthName", Rule("performed = { before = \"2030-01-01\" }"), Dated("14-Dec-19", "-"), {}},
    {"NoSuchDay", Rule("performed = { before = \"2030-01-01\" }"), Dated("2/30/2019"), {}},
};
INSTANTIATE_TEST_SUITE_P(HeaderFacts, RuleMatching, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return info.param.name; });

const MatchCase kLineCases[] = {
    {"InScanErrors", Rule("line = { in = \"scan errors\", matches = 'NOT READY' }", "{line}"),
     WithScanErrors({}, {"-Error scanning drive E:\\: The device is not ready"}),
     {{"rule:r", "-Error scanning drive E:\\: The device is not ready", {kFirstDll + 3}}}},
    // A library line is no scan error, though "any" finds it.
    {"LibraryIsNoScanError", Rule("line = { in = \"scan errors\", matches = 'OBI32' }"),
     WithScanErrors({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\"}, {}), {}},
    {"AnyLine", Rule("line = { in = \"any\", matches = 'OBI32' }"),
     WithScanErrors({"-DLL Found OBI32.DLL (3.2.0.0) in D:\\A\\"}, {}), {{"rule:r", "hit", {kFirstDll}}}},
    {"AnyIsTheDefault", Rule("line = { matches = '^Performed on: 12/' }"), Parts().Text(), {{"rule:r", "hit", {3}}}},
    {"Unrecognised", Rule("line = { in = \"unrecognised\", matches = 'stray' }"),
     Report(&Parts::products, kProducts + "a stray line\r\n"), {{"rule:r", "hit", {20}}}},
    {"NotUnrecognised", Rule("line = { in = \"unrecognised\", matches = 'Lumentra' }"), Parts().Text(), {}},
};
INSTANTIATE_TEST_SUITE_P(Lines, RuleMatching, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace rule_cases
