#include "checks/write_test.h"

#include <windows.h>

#include "run/main_form.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

void RunWriteTest(TfrmMain& form, const std::wstring& target)
{
    const std::wstring testFolder = target + L"\\VL_TestDirectory";
    const std::wstring testFile = testFolder + L"\\VL_TestFile.txt";
    auto line = [&form](const std::wstring& text) { form.AddToLog(text, false, true); };

    bool ok = true;
    bool targetCreated = false;
    bool targetPresent = false;
    bool testFolderCreated = false;

    if (DirectoryExists(target)) {
        line(L"- Directory " + target + L" exists");
        targetPresent = true;
    } else {
        line(L"- Directory " + target + L" does not exist");
        if (::CreateDirectoryW(target.c_str(), nullptr)) {
            line(L"- Directory " + target + L" created");
            targetCreated = true;
            targetPresent = true;
        } else {
            line(L"- Unable to create directory " + target);
            ok = false;
        }
    }

    if (targetPresent) {
        // Fails on a test folder left over from an interrupted run too: that folder is not ours.
        if (::CreateDirectoryW(testFolder.c_str(), nullptr)) {
            line(L"- Directory " + testFolder + L" created");
            testFolderCreated = true;
        } else {
            line(L"- Unable to create directory " + testFolder);
            ok = false;
        }
    }

    if (testFolderCreated) {
        UniqueFile file(::CreateFileW(testFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (!file) {
            line(L"- Unable to create file " + testFile);
            ok = false;
        } else {
            line(L"- File " + testFile + L" created");
            file.reset();  // the system deletes the file as its only handle closes
            if (FileExists(testFile))
                ::DeleteFileW(testFile.c_str());
            if (FileExists(testFile)) {
                line(L"- Unable to delete file " + testFile);
                ok = false;
            } else {
                line(L"- File " + testFile + L" deleted");
            }
        }

        if (::RemoveDirectoryW(testFolder.c_str())) {
            line(L"- Directory " + testFolder + L" removed");
        } else {
            line(L"- Unable to remove directory " + testFolder);
            ok = false;
        }
    }

    if (targetCreated) {
        if (::RemoveDirectoryW(target.c_str())) {
            line(L"- Directory " + target + L" removed");
        } else {
            line(L"- Unable to remove directory " + target);
            ok = false;
        }
    }

    line(L"");
    line(ok ? L"Write test ok!" : L"WRITE TEST KO!");
    line(L"");
    line(L"");
}
