#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "reader/compare/compare.h"
#include "reader/parse/report_parse.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

struct Compared {
    ParsedReport report;
    std::vector<Finding> findings;
    explicit Compared(const std::string& text) : report(ParseReport(text)), findings(DeriveFindings(report)) {}
    ComparedReport As(const std::string& file) const { return {file, report, findings}; }
};

}  // namespace

TEST(CompareReports, WhatChangedOnTheMachine)
{
    Compared before(Complete());
    // A week later: a newer Lumentra, another OBI32 copy, a copied program, a failing write test,
    // no VirtualStore copy any more and the regional settings changed.
    std::string products = Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)",
                                  "-Found C:\\Program Files (x86)\\Velmora\\Lumentra.exe, version 5.0.32.0",
                                  "-Found C:\\Program Files (x86)\\Velmora\\Parsine.exe, version 2.0.0.0", "", ""});
    std::string writeTests =
        "[Check write privileges]\r\n" +
        Lines({"CSIDL_COMMON_DOCUMENTS =  C:\\Users\\Public", "- Directory C:\\Users\\Public\\Velmora exists",
               "- Unable to create directory C:\\Users\\Public\\Velmora\\VL_TestDirectory", "", "WRITE TEST KO!", "",
               ""}) +
        kWriteTestsAfterFirst;
    std::string scan = Lines({"Scanning...", "-DLL  ",
                              "-DLL Found obi32.dll (3.2.0.0) in C:\\Program Files (x86)\\Velmora\\",
                              "-DLL Found OBI32.DLL (3.1.0.0) in D:\\Old\\", "-EXE  "});
    Compared after(Header("Windows10", "English (United States)", ",", ".") + products + writeTests + kVirtualStoreNone +
                   kSettings + scan);

    std::vector<Change> changes = CompareReports(before.As("old.log"), after.As("new.log"));
    const std::string kCopy = "C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velmora";
    std::vector<Change> expected = {
        {"header", "changed", "Windows type", "Windows7", "Windows10"},
        {"header", "changed", "decimal separator", ".", ","},
        {"header", "changed", "thousand separator", ",", "."},
        {"products", "changed", "C:\\Program Files (x86)\\Velmora\\Lumentra.exe", "5.0.31.0", "5.0.32.0"},
        {"products", "added", "C:\\Program Files (x86)\\Velmora\\Parsine.exe", std::nullopt, "2.0.0.0"},
        {"write-tests", "changed", "CSIDL_COMMON_DOCUMENTS", "ok (C:\\Users\\Public)", "KO (C:\\Users\\Public)"},
        {"virtualstore", "changed", "VirtualStore copy", "deleted " + kCopy, "none"},
        // The same library in the same folder, listed in another letter case: not a change.
        {"libraries", "added", "OBI32.DLL in D:\\Old\\", std::nullopt, "3.1.0.0"},
        {"programs", "removed", "Lumentra.exe in C:\\Program Files (x86)\\Velmora\\", "", std::nullopt},
    };
    ASSERT_GE(changes.size(), expected.size());
    EXPECT_EQ(std::vector<Change>(changes.begin(), changes.begin() + expected.size()), expected);

    std::vector<std::string> findings;
    for (const Change& change : changes)
        if (change.section == "findings")
            findings.push_back(change.kind + " " + change.item);
    EXPECT_EQ(findings, (std::vector<std::string>{"removed virtualstore-copy-deleted",
                                                  "added component-versions-differ OBI32.DLL",
                                                  "added write-test-failed CSIDL_COMMON_DOCUMENTS"}));
}

TEST(CompareReports, TextAndJson)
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
