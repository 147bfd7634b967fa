#include <gtest/gtest.h>

#include "reader/compare/compare.h"
#include "tests/reader/compared_reports.h"
#include "tests/reader/report_samples.h"

using namespace samples;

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
