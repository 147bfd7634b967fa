#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "reader/outputs/changes_text.h"
#include "reader/outputs/json_changes.h"
#include "tests/reader/compared_reports.h"
#include "tests/reader/report_samples.h"

using namespace samples;

// What changed, as text and as one JSON object.
TEST(ChangesOutputs, TextAndJson)
{
    Compared before(Complete());
    Compared same(Complete());
    std::ostringstream text;
    WriteChangesText(text, before.As("old.log"), same.As("new.log"),
                     CompareReports(before.As("old.log"), same.As("new.log")));
    EXPECT_EQ(text.str(), "From old.log (performed on 12/14/2019 10:31:02 AM)\n"
                          "  to new.log (performed on 12/14/2019 10:31:02 AM)\nNo changes.\n");

    Compared failed(Lines({"Unknown error:", "-Step = Check program versions", "-Error = x", "", ""}));
    std::vector<Change> changes = CompareReports(before.As("old.log"), failed.As("new.log"));
    std::ostringstream json;
    WriteChangesJson(json, before.As("old.log"), failed.As("new.log"), changes);
    nlohmann::json object = nlohmann::json::parse(json.str());
    EXPECT_EQ(object["old"], "old.log");
    ASSERT_EQ(object["changes"].size(), changes.size());
    EXPECT_EQ(object["changes"][0],
              nlohmann::json::parse(
                  R"({"section":"header","kind":"removed","item":"Windows type","old":"Windows7","new":null})"));
    bool statusChanged = false;
    for (const auto& change : object["changes"])
        statusChanged |= change["item"] == "status" && change["old"] == "ok" && change["new"] == "run-failed";
    EXPECT_TRUE(statusChanged);

    text.str("");
    WriteChangesText(text, before.As("old.log"), failed.As("new.log"), changes);
    EXPECT_NE(text.str().find("From old.log (performed on 12/14/2019 10:31:02 AM)\n  to new.log (run-failed)\n"),
              std::string::npos);
    EXPECT_NE(text.str().find("  header       changed status: ok -> run-failed\n"), std::string::npos) << text.str();
}
