/*
 * Runs the write test as a fixed sequence: make sure the target exists, create a test folder in
 * it, create and delete a file there, then remove the test folder and also the target if this run
 * created it. Each step is logged and any failure clears ok, but later steps still run wherever
 * their inputs exist, so the verdict covers the whole sequence.
 */
#include "checks/write_test.h"

#include <windows.h>

#include "report_format/report_lines.h"
#include "run/main_form.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

void RunWriteTest(TfrmMain& form, const std::wstring& target)
{
    const std::wstring testFolder = target + L"\\VL_TestDirectory";
    const std::wstring testFile = testFolder + L"\\VL_TestFile.txt";
    auto line = [&form](const std::wstring& text) { form.AddToLog(text, false, true); };
    auto step = [&line](WriteStep kind, const std::wstring& path) { line(WriteStepLine<wchar_t>(kind, path)); };

    bool ok = true;
    bool targetCreated = false;
    bool targetPresent = false;
    // targetCreated decides whether the target is removed at the end. targetPresent gates the test
    // folder, and testFolderCreated gates the file and the folder's removal, so a leftover folder
    // is never touched.
    bool testFolderCreated = false;

    if (DirectoryExists(target)) {
        step(WriteStep::kDirectoryExists, target);
        targetPresent = true;
    } else {
        step(WriteStep::kDirectoryMissing, target);
        if (::CreateDirectoryW(target.c_str(), nullptr)) {
            step(WriteStep::kDirectoryCreated, target);
            targetCreated = true;
            targetPresent = true;
        } else {
            step(WriteStep::kUnableToCreateDirectory, target);
            ok = false;
        }
    }

    if (targetPresent) {
        // Fails on a test folder left over from an interrupted run too: that folder is not ours.
        if (::CreateDirectoryW(testFolder.c_str(), nullptr)) {
            step(WriteStep::kDirectoryCreated, testFolder);
            testFolderCreated = true;
        } else {
            step(WriteStep::kUnableToCreateDirectory, testFolder);
            ok = false;
        }
    }

    if (testFolderCreated) {
        // CREATE_NEW fails rather than reuse an existing file. Delete-on-close removes the file as
        // its handle closes.
        UniqueFile file(::CreateFileW(testFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (!file) {
            step(WriteStep::kUnableToCreateFile, testFile);
            ok = false;
        } else {
            step(WriteStep::kFileCreated, testFile);
            file.reset();  // the system deletes the file as its only handle closes
            // The explicit delete runs only when the file outlived its handle; the second check
            // decides which outcome is logged.
            if (FileExists(testFile))
                ::DeleteFileW(testFile.c_str());
            if (FileExists(testFile)) {
                step(WriteStep::kUnableToDeleteFile, testFile);
                ok = false;
            } else {
                step(WriteStep::kFileDeleted, testFile);
            }
        }

        if (::RemoveDirectoryW(testFolder.c_str())) {
            step(WriteStep::kDirectoryRemoved, testFolder);
        } else {
            step(WriteStep::kUnableToRemoveDirectory, testFolder);
            ok = false;
        }
    }

    if (targetCreated) {
        if (::RemoveDirectoryW(target.c_str())) {
            step(WriteStep::kDirectoryRemoved, target);
        } else {
            step(WriteStep::kUnableToRemoveDirectory, target);
            ok = false;
        }
    }

    line(L"");
    line(WriteTestVerdictLine<wchar_t>(ok));
    line(L"");
    line(L"");
}
