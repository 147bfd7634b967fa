#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "reader/outputs/changes_text.h"
#include "reader/outputs/json_changes.h"
#include "tests/reader/compared_reports.h"
#include "tests/reader/json_schema_check.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

struct Written {
    std::string text;
    std::string json;
};

Written Changes(const std::string& before, const std::string& after)
{
    Compared old(before);
    Compared now(after);
    Comparison comparison = CompareReports(old.As("old.log"), now.As("new.log"));
    std::ostringstream text;
    WriteChangesText(text, old.As("old.log"), now.As("new.log"), comparison);
    std::ostringstream json;
    WriteChangesJson(json, old.As("old.log"), now.As("new.log"), comparison);
    ExpectMatchesSchema(json.str(), JsonSchema::kCompare);
    return {text.str(), json.str()};
}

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
    const std::string from = "From old.log (performed on 12/14/2019 10:31:02 AM)\n";
    const std::string old = R"({"file":"old.log","status":"ok","reached":"drive scan","performed_on":"12/14/2019 10:31:02 AM"})";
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
    for (const Case& c : cases) {
        Written written = Changes(c.before, c.after);
        EXPECT_EQ(written.text, c.text) << c.what;
        EXPECT_EQ(written.json, c.json + "\n") << c.what;
    }
}

// A failed run has no date: the text says its status, the JSON null.
TEST(ChangesOutputs, AReportWithoutHeader)
{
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
    EXPECT_EQ(object["new"]["reached"], "error block");
}
