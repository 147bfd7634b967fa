/*
 * Checks how a comparison of two reports is written, as aligned text rows and as one JSON object
 * per line. Changes builds one Comparison from two ComparedReports and a line hasher, then feeds
 * it to both writers and checks the JSON against the compare schema. Report texts come from the
 * shared samples, and WithLines varies one settings file and the scan's error lines. A hasher
 * giving every line one value forces pairs that only their texts can tell apart. The last test
 * ties the hasher to a global stream pointer to see how much was written when the error lines are
 * matched.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cstdint>
#include <optional>
#include <sstream>

#include "reader/outputs/changes_text.h"
#include "reader/outputs/json_changes.h"
#include "tests/reader/compared_reports.h"
#include "tests/reader/json_schema_check.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

// Both outputs of one comparison, each whole as its writer left it.
struct Written {
    std::string text;
    std::string json;
};

// The same Comparison is written twice, so a case's text and JSON always come from one matching.
// The schema check does nothing unless DORVEX_JSON_VALIDATOR is defined.
Written Changes(const ComparedReport& old, const ComparedReport& now, LineHasher hash = LineHash)
{
    const Comparison comparison(old, now, hash);
    std::ostringstream text;
    WriteChangesText(text, old, now, comparison);
    std::ostringstream json;
    WriteChangesJson(json, old, now, comparison);
    ExpectMatchesSchema(json.str(), JsonSchema::kCompare);
    return {text.str(), json.str()};
}

// Names the reports old.log and new.log, the names every expected row starts from.
Written Changes(const std::string& before, const std::string& after)
{
    Compared old(before);
    Compared now(after);
    return Changes(old.As("old.log"), now.As("new.log"));
}

// A complete report cut just before its CSIDL_COMMON_APPDATA line, so it stops inside the write
// privileges stage and reads as cut short.
const std::string kCutInWriteTests = Complete().substr(0, Complete().find("CSIDL_COMMON_APPDATA"));

const std::string kOtherSettings = Lines({"[Read ini files]", "***********", "OPTIONS.INI", "***********", "[Main]",
                                          "Language=DE", "", ""});

}  // namespace

// What changed, as text and as one JSON object: every row exactly.
TEST(ChangesOutputs, TextAndJson)
{
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        std::string text;
        std::string json;
    };
    // Each expected text starts with this row and the matching "to" row.
    const std::string from = "From old.log (performed on 12/14/2019 10:31:02 AM)\n";
    const std::string old = R"({"file":"old.log","status":"ok","reached":"drive scan","performed_on":"12/14/2019 10:31:02 AM"})";
    // The same reason is given for each section the new report never finished, write-tests
    // included though the cut falls inside it.
    const std::string cutReason = "the new report was cut short in the write privileges stage";
    const Case cases[] = {
        {"the same report", Complete(), Complete(),
         from + "  to new.log (performed on 12/14/2019 10:31:02 AM)\nNo changes.\n",
         R"({"schema_version":1,"old":)" + old + R"(,"new":{"file":"new.log","status":"ok","reached":"drive scan",)"
             R"("performed_on":"12/14/2019 10:31:02 AM"},"not_compared":[],"changes":[]})"},
        {"a settings file changed: its lines",
         Complete(), Header() + kProducts + kWriteTests + kVirtualStoreDeleted + kOtherSettings + kScan,
         from + "  to new.log (performed on 12/14/2019 10:31:02 AM)\n"
                "  settings-files  changed OPTIONS.INI\n"
                "                  - line 2: Language=EN\n"
                "                  + line 2: Language=DE\n",
         R"({"schema_version":1,"old":)" + old + R"(,"new":{"file":"new.log","status":"ok","reached":"drive scan",)"
             R"("performed_on":"12/14/2019 10:31:02 AM"},"not_compared":[],"changes":[{"section":"settings-files",)"
             R"("kind":"changed","item":"OPTIONS.INI","old":"read","new":"read","lines":[{"kind":"removed","line":2,)"
             R"("text":"Language=EN"},{"kind":"added","line":2,"text":"Language=DE"}]}]})"},
        {"the new report cut short: what it never reached is not compared", Complete(), kCutInWriteTests,
         from + "  to new.log (performed on 12/14/2019 10:31:02 AM)\n"
                "  write-tests     not compared: " + cutReason + "\n"
                "  virtualstore    not compared: " + cutReason + "\n"
                "  settings-files  not compared: " + cutReason + "\n"
                "  libraries       not compared: " + cutReason + "\n"
                "  programs        not compared: " + cutReason + "\n"
                "  scan-errors     not compared: " + cutReason + "\n"
                "  report          changed status: ok -> cut-short\n",
         R"({"schema_version":1,"old":)" + old + R"(,"new":{"file":"new.log","status":"cut-short",)"
             R"("reached":"write privileges","performed_on":"12/14/2019 10:31:02 AM"},"not_compared":[)"
             R"({"section":"write-tests","reason":")" + cutReason + R"("},{"section":"virtualstore","reason":")" +
             cutReason + R"("},{"section":"settings-files","reason":")" + cutReason +
             R"("},{"section":"libraries","reason":")" + cutReason + R"("},{"section":"programs","reason":")" +
             cutReason + R"("},{"section":"scan-errors","reason":")" + cutReason +
             R"("}],"changes":[{"section":"report","kind":"changed","item":"status","old":"ok","new":"cut-short",)"
             R"("lines":[]}]})"},
    };
    // Each JSON output is one object followed by a newline.
    for (const Case& c : cases) {
        Written written = Changes(c.before, c.after);
        EXPECT_EQ(written.text, c.text) << c.what;
        EXPECT_EQ(written.json, c.json + "\n") << c.what;
    }
}

// A failed run has no date: the text says its status, the JSON null.
TEST(ChangesOutputs, AReportWithoutHeader)
{
    // The new report is only an error block, with no header and no stages.
    Written written = Changes(Complete(), Lines({"Unknown error:", "-Step = Check program versions", "-Error = x", "", ""}));
    EXPECT_NE(written.text.find("From old.log (performed on 12/14/2019 10:31:02 AM)\n  to new.log (run-failed)\n"
                                "  header          not compared: the new report comes from a failed run, which writes "
                                "no header\n"),
              std::string::npos)
        << written.text;
    EXPECT_NE(written.text.find("  report          changed status: ok -> run-failed\n"), std::string::npos)
        << written.text;
    nlohmann::json object = nlohmann::json::parse(written.json);
    EXPECT_TRUE(object["new"]["performed_on"].is_null());
    // Without a header, reached names the error block itself rather than a stage.
    EXPECT_EQ(object["new"]["reached"], "error block");
}

namespace {

// A complete report whose OPTIONS.INI holds settings and whose scan ends in errors.
std::string WithLines(const std::vector<std::string_view>& settings, const std::vector<std::string_view>& errors)
{
    // The settings stage heading, then OPTIONS.INI framed by asterisk lines, its settings, and two
    // empty lines closing the file.
    std::vector<std::string_view> file{"[Read ini files]", "***********", "OPTIONS.INI", "***********"};
    file.insert(file.end(), settings.begin(), settings.end());
    file.insert(file.end(), {"", ""});
    // Two empty lines after the scan's own lines, then the error lines, the layout the scan's
    // error lines have in the samples.
    std::vector<std::string_view> scanEnd{"", ""};
    scanEnd.insert(scanEnd.end(), errors.begin(), errors.end());
    // Everything but the settings file and the trailing errors is the standard complete report, so
    // the other sections compare equal.
    return Header() + kProducts + kWriteTests + kVirtualStoreDeleted + Lines(file) + kScan + Lines(scanEnd);
}

// Every line shares one hash: only the lines' texts tell them apart.
std::uint64_t OneHash(std::string_view)
{
    // With every line hashed to 7, a hash match says nothing; any change found must come from
    // comparing texts.
    return 7;
}

}  // namespace

// Settings texts and error lines matched line by line in their reports' order, every pair the hashes
// matched checked by its text: each change exactly, as text and as JSON (findings left out: the
// reports' own are compared elsewhere).
TEST(ChangesOutputs, LinesOfSettingsTextsAndErrorLines)
{
    struct Case {
        const char* what;
        std::vector<std::string_view> beforeSettings, beforeErrors, afterSettings, afterErrors;
        // LineHash for ordinary matching, OneHash to force every pair to be decided by its text.
        LineHasher hash;
        std::vector<std::string> text;  // the rows after where the reports come from
        std::string json;               // the members of "changes"
    };
    const std::string_view a = "-Error scanning directory C:\\A\\: Access denied";
    const std::string_view b = "-Error scanning directory C:\\B\\: Access denied";
    const std::string_view z = "-Error scanning drive Z:\\: The device is not ready";
    // The same lines as JSON strings, each backslash escaped.
    const std::string aJson = R"("-Error scanning directory C:\\A\\: Access denied")";
    const std::string bJson = R"("-Error scanning directory C:\\B\\: Access denied")";
    const std::string zJson = R"("-Error scanning drive Z:\\: The device is not ready")";
    // Pads the kind to eight characters after the 16-character section column: "added" gets three
    // spaces and "removed" one, so the line starts in the same column.
    auto errorRow = [](const char* kind, std::string_view line) {
        return "  scan-errors     " + std::string(kind) + std::string(8 - std::string_view(kind).size(), ' ') +
               std::string(line);
    };
    // An error-line change carries the line as its item, null old and new values and no lines.
    auto errorJson = [](const char* kind, const std::string& line) {
        return R"({"section":"scan-errors","kind":")" + std::string(kind) + R"(","item":)" + line +
               R"(,"old":null,"new":null,"lines":[]})";
    };
    const std::string optionsRow = "  settings-files  changed OPTIONS.INI";
    const std::string optionsJson = R"({"section":"settings-files","kind":"changed","item":"OPTIONS.INI","old":"read","new":"read","lines":[)";
    // Eighteen spaces put the sign under the item column of the row above.
    const std::string removed = "                  - line ", added = "                  + line ";
    // Rows follow the reports' order, not the texts. With a, b, z before and b, z, a after, a is
    // removed at the front and added at the end. With OneHash, a and b before and only z after,
    // the expected rows are a removed, z added, then b removed.
    const Case cases[] = {
        {"an error line added", {"x=1"}, {a}, {"x=1"}, {a, b}, LineHash,
         {errorRow("added", b)}, errorJson("added", bJson)},
        // The fault: error lines were listed in the order of their texts, not the scan's.
        {"error lines removed: in scan order", {"x=1"}, {z, b, a}, {"x=1"}, {b}, LineHash,
         {errorRow("removed", z), errorRow("removed", a)},
         errorJson("removed", zJson) + "," + errorJson("removed", aJson)},
        // The scan's order is part of what it found: a line that moved is gone from its place and new
        // in another (a folder read at another time).
        {"an error line moved", {"x=1"}, {a, b, z}, {"x=1"}, {b, z, a}, LineHash,
         {errorRow("removed", a), errorRow("added", a)},
         errorJson("removed", aJson) + "," + errorJson("added", aJson)},
        {"an error line twice", {"x=1"}, {a, b}, {"x=1"}, {a, a, b}, LineHash,
         {errorRow("added", a)}, errorJson("added", aJson)},
        {"a line's copies gone", {"x=1"}, {a, a, b}, {"x=1"}, {b}, LineHash,
         {errorRow("removed", a), errorRow("removed", a)},
         errorJson("removed", aJson) + "," + errorJson("removed", aJson)},
        // The fault a hash alone would make: lines sharing a hash taken for the same line.
        {"error lines sharing one hash", {"x=1"}, {a, b}, {"x=1"}, {a, z}, OneHash,
         {errorRow("removed", b), errorRow("added", z)},
         errorJson("removed", bJson) + "," + errorJson("added", zJson)},
        {"error lines sharing one hash, fewer after", {"x=1"}, {a, b}, {"x=1"}, {z}, OneHash,
         {errorRow("removed", a), errorRow("added", z), errorRow("removed", b)},
         errorJson("removed", aJson) + "," + errorJson("added", zJson) + "," + errorJson("removed", bJson)},
        {"every settings line changed", {"k1=a", "k2=a", "k3=a"}, {a}, {"k1=b", "k2=b", "k3=b"}, {a}, LineHash,
         {optionsRow, removed + "1: k1=a", removed + "2: k2=a", removed + "3: k3=a", added + "1: k1=b",
          added + "2: k2=b", added + "3: k3=b"},
         optionsJson + R"({"kind":"removed","line":1,"text":"k1=a"},{"kind":"removed","line":2,"text":"k2=a"},)"
                       R"({"kind":"removed","line":3,"text":"k3=a"},{"kind":"added","line":1,"text":"k1=b"},)"
                       R"({"kind":"added","line":2,"text":"k2=b"},{"kind":"added","line":3,"text":"k3=b"}]})"},
        {"a settings line moved", {"[Main]", "x=1", "y=2"}, {a}, {"x=1", "y=2", "[Main]"}, {a}, LineHash,
         {optionsRow, removed + "1: [Main]", added + "3: [Main]"},
         optionsJson + R"({"kind":"removed","line":1,"text":"[Main]"},{"kind":"added","line":3,"text":"[Main]"}]})"},
        {"settings lines sharing one hash, and error lines", {"x=1", "y=2"}, {a, b}, {"x=1", "y=3"}, {a, b}, OneHash,
         {optionsRow, removed + "2: y=2", added + "2: y=3"},
         optionsJson + R"({"kind":"removed","line":2,"text":"y=2"},{"kind":"added","line":2,"text":"y=3"}]})"},
        // Written piece by piece as the whole object was dumped: a control escaped, the code page's
        // characters as UTF-8, in text and in JSON.
        {"a settings line's control and characters outside ASCII", {"x=\x1b[2J"}, {a}, {"x=\xe9\x85"}, {a}, LineHash,
         {optionsRow, removed + "1: x=\\x1b[2J", added + "1: x=\xc3\xa9\xe2\x80\xa6"},
         optionsJson + R"({"kind":"removed","line":1,"text":"x=\u001b[2J"},)"
                       "{\"kind\":\"added\",\"line\":1,\"text\":\"x=\xc3\xa9\xe2\x80\xa6\"}]}"},
    };
    // Empty findings for both reports, so only section changes are written.
    const std::vector<Finding> noFindings;
    for (const Case& c : cases) {
        Compared old(WithLines(c.beforeSettings, c.beforeErrors));
        Compared now(WithLines(c.afterSettings, c.afterErrors));
        // ComparedReports built directly from each parse, named as in the text rows.
        Written written = Changes({"old.log", old.report, noFindings}, {"new.log", now.report, noFindings}, c.hash);
        std::string text = "From old.log (performed on 12/14/2019 10:31:02 AM)\n"
                           "  to new.log (performed on 12/14/2019 10:31:02 AM)\n";
        for (const std::string& row : c.text)
            text += row + "\n";
        // Both reports are complete and dated alike, so the header rows and the two objects are
        // the same in every case.
        auto named = [](const char* file) {
            return R"({"file":")" + std::string(file) +
                   R"(","status":"ok","reached":"drive scan","performed_on":"12/14/2019 10:31:02 AM"})";
        };
        EXPECT_EQ(written.text, text) << c.what;
        // The case's members go inside the changes array; not_compared stays empty because both
        // reports are complete.
        EXPECT_EQ(written.json, R"({"schema_version":1,"old":)" + named("old.log") + R"(,"new":)" + named("new.log") +
                                    R"(,"not_compared":[],"changes":[)" + c.json + "]}\n")
            << c.what;
    }
}

namespace {

// The output a comparison is being written to, and what of it was out when the first error line was
// hashed to be matched (the error lines come after the settings files).
std::ostringstream* gWriting = nullptr;
// Empty until the first error line is hashed during a write; reset before each writer runs.
std::optional<std::string> gOutAtFirstErrorLine;

// Called with each line the comparison hashes. It copies the stream at the first -Error line,
// which needs gWriting set at that moment, and returns LineHash's value so the matching is as in
// the other tests.
std::uint64_t HashNotingOutput(std::string_view line)
{
    if (line.starts_with("-Error") && !gOutAtFirstErrorLine)
        gOutAtFirstErrorLine = gWriting->str();
    return LineHash(line);
}

}  // namespace

// The fault: a comparison was found whole, every changed line held with its text, before a byte of
// it was written. Now each change is written as it is found: the settings file's rows (in JSON, all
// but the last piece held) are out before the scan's error lines are even read.
TEST(ChangesOutputs, WrittenAsTheComparisonGoes)
{
    std::vector<std::string> oldText, newText;
    // 2000 settings lines, every one changed, so the settings file's rows make up most of the
    // output ahead of the error lines.
    for (int i = 1; i <= 2000; ++i) {
        oldText.push_back("Key" + std::to_string(i) + "=a value of the settings file, one");
        newText.push_back("Key" + std::to_string(i) + "=a value of the settings file, two");
    }
    const std::string_view error = "-Error scanning directory C:\\A\\: Access denied";
    const std::string_view another = "-Error scanning directory C:\\B\\: Access denied";
    Compared old(WithLines(std::vector<std::string_view>(oldText.begin(), oldText.end()), {error}));
    // The new report adds one error line, so the last text row is that line's addition.
    Compared now(WithLines(std::vector<std::string_view>(newText.begin(), newText.end()), {error, another}));
    const std::vector<Finding> noFindings;
    const ComparedReport before{"old.log", old.report, noFindings}, after{"new.log", now.report, noFindings};
    // One comparison serves both writers; the ASSERT below checks the hasher ran while each was
    // writing.
    const Comparison comparison(before, after, HashNotingOutput);
    for (bool json : {false, true}) {
        std::ostringstream out;
        gWriting = &out;
        gOutAtFirstErrorLine.reset();
        if (json)
            WriteChangesJson(out, before, after, comparison);
        else
            WriteChangesText(out, before, after, comparison);
        // Cleared after each write so no later hash reaches a stream that is gone.
        gWriting = nullptr;
        ASSERT_TRUE(gOutAtFirstErrorLine) << out.str().substr(0, 600);
        const std::string written = out.str();
        // For JSON the expected ending is empty, which any output ends with; only text has a last
        // row to check.
        const std::string lastErrorRow = json ? "" : "  scan-errors     added   " + std::string(another) + "\n";
        ASSERT_TRUE(written.ends_with(lastErrorRow)) << written;
        // JSON may still hold its last pieces when the error lines are read, so at least half must
        // be out. The text must already hold every row but the error row.
        if (json)
            EXPECT_GE(gOutAtFirstErrorLine->size(), written.size() / 2) << "JSON out when the error lines were read";
        else
            EXPECT_EQ(*gOutAtFirstErrorLine, written.substr(0, written.size() - lastErrorRow.size()));
    }
}
