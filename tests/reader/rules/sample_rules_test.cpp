/*
 * Loads the rules file shipped with the release, parses a cut-down report of the demo machine, and
 * checks the rule findings that matching produces. DemoReport builds that report from the shared
 * sample pieces (Header, Lines, kWriteTests, kVirtualStoreDeleted), plus program versions, two INI
 * files, a DLL and EXE scan, and a file whose version could not be read. The test compares each
 * finding as "code: message", so it checks both the wording and the order that MatchRules returns.
 * DORVEX_SAMPLE_RULES must name the sample file.
 */
#include <gtest/gtest.h>

#include "reader/findings/findings.h"
#include "reader/parse/report_parse.h"
#include "reader/rules/rules_file.h"
#include "reader/rules/rules_match.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

// What the demo machine (tests/e2e/sample_machine.sh) reports, cut down to what the sample rules
// look at.
std::string DemoReport()
{
    // Nomerand8.exe and NOMERAND8.EXE differ only in case, and the expected stray-copy message
    // names both spellings and both folders. OPTIONS.INI has a [Main] section with no DataPath
    // key, which is what datapath-default reports.
    return Header("Windows10", "English") +
           Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)",
                  "-Found C:\\Program Files (x86)\\Velmora\\Parsine.exe, version 1.0.12.1",
                  "-Found C:\\Program Files (x86)\\Velmora\\Lumentra.exe, version 5.0.31.0",
                  "-Found C:\\Program Files (x86)\\Velmora\\Tabrolt.exe, version 10.0.0.2",
                  "-Found C:\\Program Files (x86)\\Velmora\\Nomerand.exe, version 3.2.0.0",
                  "-Found C:\\Program Files (x86)\\Velmora\\Nomerand8.exe, version 65535.1.65535.0", "", ""}) +
           kWriteTests + kVirtualStoreDeleted +
           Lines({"[Read ini files]",
                  "***********",
                  "OPTIONS.INI",
                  "***********",
                  "[Main]",
                  "Language=EN",
                  "",
                  "********",
                  "USER.INI",
                  "********",
                  "[Recent]",
                  "File1=C:\\Projects\\Plant.vlm",
                  "",
                  "",
                  "Scanning...",
                  "-DLL  ",
                  "-DLL Found OBI32.DLL (3.2.0.0) in C:\\Program Files (x86)\\Velmora\\",
                  "-DLL Found KRAMBO3.dll (3.2.0.0) in D:\\Backup\\Velmora 4\\",
                  "-DLL Found yex.dll (10.0.0.2) in D:\\Backup\\Velmora 4\\",
                  "-EXE  ",
                  "-EXE Found Lumentra.exe in C:\\Program Files (x86)\\Velmora\\",
                  "-EXE Found Nomerand8.exe in C:\\Program Files (x86)\\Velmora\\",
                  "-EXE Found Lumentra4.exe in D:\\Backup\\Velmora 4\\",
                  "-EXE Found NOMERAND8.EXE in D:\\Tools\\",
                  "",
                  "",
                  "-Unable to get file version of D:\\Backup\\Velmora 4\\GORP.DLL"});
}

// The sample shipped with the release compiles, and says over the demo machine what its comments say.
TEST(SampleRules, HoldOnTheDemoMachineWhereTheySay)
{
    // LoadRulesFiles takes a list of paths, and here the list holds only the sample file.
    RuleSet rules = LoadRulesFiles({std::filesystem::path(DORVEX_SAMPLE_RULES)});
    ParsedReport report = ParseReport(DemoReport());
    // A failed parse stops the test here, so it does not go on to a long diff of empty findings.
    ASSERT_EQ(report.status, ReportStatus::kOk);
    std::vector<std::string> messages;
    // MatchRules is given both the parsed report and the findings derived from it, and only the
    // findings it returns are collected.
    for (const Finding& rule : MatchRules(rules, report, DeriveFindings(report)))
        messages.push_back(rule.code + ": " + rule.message);
    // The GORP.DLL message shows the path in upper case, although the report line has it in mixed
    // case.
    EXPECT_EQ(
        messages,
        (std::vector<std::string>{
            "rule:lumentra-5.0-runtime: Lumentra 5.0.31.0 needs the 2019 runtime on Windows10: check that "
            "it is installed",
            "rule:project-format-1: Parsine.exe 1.0.12.1 still saves projects in the old format: colleagues "
            "with 2.x cannot open them",
            "rule:nomerand8-stray-copy: Copies of NOMERAND8.EXE, Nomerand8.exe in C:\\Program Files (x86)\\Velmora\\, "
            "D:\\Tools\\: a shortcut may start an old copy instead of the installed program",
            "rule:velmora-4-backup-libraries: Libraries of an old installation (KRAMBO3.dll, yex.dll) in "
            "D:\\Backup\\Velmora 4\\: make sure no program path points there",
            "rule:gorp-without-version: GORP.DLL without version (D:\\BACKUP\\VELMORA 4\\GORP.DLL) is the "
            "damaged copy of the 4.x setup: delete it",
            "rule:datapath-default: OPTIONS.INI has no DataPath in [Main]: the programs keep their data in the "
            "user's documents"}));
}

}  // namespace
