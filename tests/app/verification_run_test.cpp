/*
 * Tests RunVerification by replacing every stage of a RunStages table with recorders that run over
 * a TestForm and its fake view. Each content stage writes a marker line to the log, checks that
 * the window is locked while it runs and can be made to throw on demand. The header and save
 * stages only record their turn, and the sleep seam captures the progress pacing. The tests check
 * the order of calls, the log RunVerification builds around the markers, the error block a failure
 * leaves at the front, the thread error mode during the stages and the state of the window at the
 * end.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/verification_run.h"
#include "common/error.h"
#include "support/fake_view.h"
#include "win/seams.h"

namespace {

// Stages that write one marker line each and record the order of calls and what the window
// looked like meanwhile.
class RunFixture : public testing::Test {
protected:
    // Every stage is filled here so that RunVerification can run as a whole; single tests then
    // replace only the stages they study.
    RunFixture()
    {
        stages.checkProgramVersions = [this](TfrmMain& f) {
            Called(L"versions", f);
            // The two folders returned by the first two stages are checked where the VirtualStore
            // stage receives them, which shows that RunVerification passes them on in that order.
            return SpecialFolder{L"C:\\Program Files (x86)", true};
        };
        stages.checkWritePrivileges = [this](TfrmMain& f) {
            Called(L"privileges", f);
            return SpecialFolder{L"C:\\Users\\u\\AppData\\Local", true};
        };
        stages.checkVirtualStore = [this](TfrmMain& f, const SpecialFolder& programFiles, const SpecialFolder& local) {
            Called(L"virtualstore", f);
            EXPECT_EQ(programFiles.text, L"C:\\Program Files (x86)");
            EXPECT_EQ(local.text, L"C:\\Users\\u\\AppData\\Local");
        };
        stages.dumpIniFiles = [this](TfrmMain& f) { Called(L"ini", f); };
        stages.scanDrives = [this](TfrmMain& f) { Called(L"scan", f); };
        stages.buildReportHeader = [this] {
            calls.push_back(L"header");
            // Only a run that reaches the header clears the initial true, so a header that was
            // never built cannot pass the restore test.
            minimisedAtHeader = t.view.minimised;
            return std::wstring(L"HEADER");
        };
        stages.saveReport = [this](TfrmMain&) {
            calls.push_back(L"save");
            return saveResult;
        };
        // The sleep seam replaces the real pause. Recording the bar position at each call shows
        // that the bar steps before each pause: the first call sees 1 and the last sees 100.
        seams->sleep = [this](DWORD ms) {
            sleeps.push_back(ms);
            progressAtSleep.push_back(t.view.progress);
        };
    }

    // Shared body of the five content stages. While any of them runs, Verify and the network check
    // box must be disabled and the caption must still read Verify.
    void Called(const wchar_t* name, TfrmMain& f)
    {
        calls.push_back(name);
        f.AddToLog(std::wstring(L"<") + name + L">", false, true);
        EXPECT_FALSE(t.view.verifyEnabled) << name;
        EXPECT_FALSE(t.view.networkCheckEnabled) << name;
        EXPECT_EQ(t.view.verifyCaption, L"Verify") << name;
        // Only the stage whose name equals failIn throws.
        if (failIn == name)
            throw Error(L"boom in " + std::wstring(name));
    }

    TestForm t;
    RunStages stages;
    SeamsOverride seams;  // the progress bar's pacing
    std::vector<std::wstring> calls;
    std::vector<unsigned> sleeps;
    std::vector<int> progressAtSleep;
    std::wstring failIn;
    // Setting this to false makes the save stage report failure.
    bool saveResult = true;
    bool minimisedAtHeader = true;
};

}  // namespace

TEST_F(RunFixture, RunsTheStagesInOrderAndEndsTheProgram)
{
    RunVerification(t.form, stages);

    EXPECT_EQ(calls, (std::vector<std::wstring>{L"versions", L"privileges", L"virtualstore", L"ini", L"scan", L"header",
                                                L"save"}));
    // The header is built after the scan yet is put at the front, followed by three line breaks.
    // Each stage's own marker follows the heading RunVerification writes for it; the scan stage's
    // heading is Scanning... instead.
    EXPECT_EQ(t.form.FLogData, L"HEADER\r\n\r\n\r\n"
                               L"[Check program versions]\r\n<versions>\r\n"
                               L"[Check write privileges]\r\n<privileges>\r\n"
                               L"[Check VirtualStore]\r\n<virtualstore>\r\n"
                               L"[Read ini files]\r\n<ini>\r\n"
                               L"Scanning...\r\n<scan>\r\n");
    // Pacing: 100 steps of the bar, each followed by 10 ms, before the settings files are read.
    ASSERT_EQ(sleeps.size(), 100u);
    // 100 pauses of 10 ms each, so the bar takes about one second to fill.
    EXPECT_EQ(sleeps.front(), 10u);
    EXPECT_EQ(progressAtSleep.front(), 1);
    EXPECT_EQ(progressAtSleep.back(), 100);
    EXPECT_EQ(t.view.progress, 100);

    EXPECT_FALSE(t.view.cancelEnabled);
    EXPECT_FALSE(t.view.verifyEnabled);
    EXPECT_EQ(t.view.verifyCaption, L"Done!");
    // After a successful save the program is told to end and the button shows Done!.
    EXPECT_TRUE(t.view.terminated);
}

// For each failing stage, the log starts with the error block naming its step and message,
// followed by the log up to and including that stage's marker. The header is never built, and the
// save still runs.
TEST_F(RunFixture, AFailureEscapingAStageBecomesTheErrorBlockWithItsStepName)
{
    struct Case {
        const wchar_t* stage;
        const wchar_t* step;
        const wchar_t* reportAfterBlock;
    };
    const Case cases[] = {
        {L"versions", L"Check program versions", L"[Check program versions]\r\n<versions>\r\n"},
        {L"privileges", L"Check write privileges",
         L"[Check program versions]\r\n<versions>\r\n[Check write privileges]\r\n<privileges>\r\n"},
        {L"virtualstore", L"Check VirtualStore",
         L"[Check program versions]\r\n<versions>\r\n[Check write privileges]\r\n<privileges>\r\n"
         L"[Check VirtualStore]\r\n<virtualstore>\r\n"},
        {L"ini", L"Read ini files",
         L"[Check program versions]\r\n<versions>\r\n[Check write privileges]\r\n<privileges>\r\n"
         L"[Check VirtualStore]\r\n<virtualstore>\r\n[Read ini files]\r\n<ini>\r\n"},
        {L"scan", L"Scan drives",
         L"[Check program versions]\r\n<versions>\r\n[Check write privileges]\r\n<privileges>\r\n"
         L"[Check VirtualStore]\r\n<virtualstore>\r\n[Read ini files]\r\n<ini>\r\nScanning...\r\n<scan>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.stage)));
        // The fixture outlives the loop, so the log, the view and the call list are reset for each
        // case.
        t.form.FLogData.clear();
        t.view = FakeView{};
        calls.clear();
        failIn = c.stage;

        RunVerification(t.form, stages);

        // For the ini stage this expects Unknown error:, then -Step = Read ini files, then -Error
        // = boom in ini, then three line breaks, and then the four headed markers.
        EXPECT_EQ(t.form.FLogData, std::wstring(L"Unknown error:\r\n-Step = ") + c.step + L"\r\n-Error = boom in " +
                                       c.stage + L"\r\n\r\n\r\n" + c.reportAfterBlock);
        EXPECT_EQ(calls.back(), L"save");  // the report with its error block is still offered
        EXPECT_EQ(std::count(calls.begin(), calls.end(), L"header"), 0);
        EXPECT_TRUE(t.view.terminated);
    }
}

// Before, only the program's own Error was caught: anything else reached the window procedure, and
// the report was lost without a save dialog.
TEST_F(RunFixture, EveryKindOfFailureEndsInTheErrorBlockAndTheSave)
{
    struct Case {
        const char* what;
        std::function<void()> fail;
        const wchar_t* message;
    };
    // The message for each kind of failure: bad_alloc gives Not enough memory, another standard
    // exception gives its what() text, an empty what() and a thrown value that is not an exception
    // class both give Unexpected failure.
    const Case cases[] = {
        {"allocation failure", [] { throw std::bad_alloc(); }, L"Not enough memory"},
        {"another standard exception", [] { throw std::runtime_error("vector::_M_range_check"); },
         L"vector::_M_range_check"},
        {"a standard exception without a description", [] { throw std::runtime_error(""); }, L"Unexpected failure"},
        {"not an exception class", [] { throw 42; }, L"Unexpected failure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        t.form.FLogData.clear();
        t.view = FakeView{};
        calls.clear();
        // c is captured by reference; it lives for the whole iteration in which RunVerification
        // runs.
        stages.dumpIniFiles = [&c](TfrmMain&) { c.fail(); };

        RunVerification(t.form, stages);

        // Only the part before the first stage heading is compared; the rest is the stages'
        // ordinary log.
        EXPECT_EQ(t.form.FLogData.substr(0, t.form.FLogData.find(L"[Check program versions]")),
                  std::wstring(L"Unknown error:\r\n-Step = Read ini files\r\n-Error = ") + c.message + L"\r\n\r\n\r\n");
        EXPECT_EQ(calls.back(), L"save");
        EXPECT_TRUE(t.view.terminated);
    }
}

// A drive without a medium must not stop the scan with the system's "no disk" box: every stage runs
// with the critical-error and open-file boxes off, and the caller's mode is back afterwards.
TEST_F(RunFixture, StagesRunWithoutSystemErrorBoxes)
{
    constexpr DWORD kQuiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    DWORD before = 0;
    // The thread mode is set to 0 first, so any quiet bits seen inside a stage were set by
    // RunVerification itself. The old mode is kept for the restore at the end.
    ASSERT_TRUE(::SetThreadErrorMode(0, &before));
    std::vector<DWORD> modes;
    auto record = [&modes](TfrmMain&) { modes.push_back(::GetThreadErrorMode()); };
    stages.dumpIniFiles = record;
    stages.scanDrives = record;
    stages.checkProgramVersions = [&modes](TfrmMain&) {
        modes.push_back(::GetThreadErrorMode());
        return SpecialFolder{L"C:\\Program Files (x86)", true};
    };

    RunVerification(t.form, stages);

    // The three recording stages are versions, ini and scan; the others keep the fixture's
    // recorders.
    ASSERT_EQ(modes.size(), 3u);
    for (DWORD mode : modes)
        EXPECT_EQ(mode & kQuiet, kQuiet);
    // Once the run ends, the mode set before the call (0) is back.
    EXPECT_EQ(::GetThreadErrorMode(), 0u);
    ::SetThreadErrorMode(before, nullptr);
}

TEST_F(RunFixture, AFailureWhileTheHeaderIsBuiltNamesAddHeader)
{
    stages.buildReportHeader = []() -> std::wstring { throw Error(L"No version information"); };
    RunVerification(t.form, stages);
    // rfind with position 0 returns 0 only when the log starts with the expected block.
    EXPECT_EQ(t.form.FLogData.rfind(L"Unknown error:\r\n-Step = Add header\r\n-Error = No version information\r\n\r\n\r\n"
                                    L"[Check program versions]\r\n",
                                    0),
              0u);
    EXPECT_TRUE(t.view.terminated);
}

TEST_F(RunFixture, AFailedSaveLeavesTheWindowOpen)
{
    saveResult = false;
    // A failed save leaves Cancel as it was and Verify disabled. The caption does not change to
    // Done!, and the program is not told to end.
    t.view.cancelEnabled = true;  // as the drive scan leaves it
    RunVerification(t.form, stages);
    EXPECT_FALSE(t.view.terminated);
    EXPECT_FALSE(t.view.verifyEnabled);
    EXPECT_EQ(t.view.verifyCaption, L"Verify");
    EXPECT_TRUE(t.view.cancelEnabled);
}

TEST_F(RunFixture, AMinimisedWindowIsRestoredBeforeTheHeader)
{
    // The scan stage minimises the view. The header stage then sees it restored, so
    // RunVerification restores the window between the scan and the header.
    stages.scanDrives = [this](TfrmMain&) { t.view.minimised = true; };
    RunVerification(t.form, stages);
    EXPECT_FALSE(minimisedAtHeader);
}
