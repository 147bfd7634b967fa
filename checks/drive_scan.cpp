#include "checks/drive_scan.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/main_form.h"
#include "checks/folder_scanner.h"
#include "checks/stages.h"
#include "checks/wow64_redirection.h"
#include "common/error.h"
#include "report_format/report_lines.h"
#include "sysinfo/file_version.h"
#include "win/seams.h"
#include "win/system_library.h"

namespace {

// The drive roots ("C:\"), in the order Windows gives them; empty when the call fails.
std::vector<std::wstring> LogicalDrives()
{
    std::vector<wchar_t> buffer(128);
    for (;;) {
        DWORD length = GetSeams().getLogicalDriveStrings(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return {};
        if (length < buffer.size())
            break;
        buffer.resize(length + 1);  // the list grew between two calls: ask again with room for it
    }
    std::vector<std::wstring> roots;
    for (const wchar_t* root = buffer.data(); *root; root += ::wcslen(root) + 1)
        roots.emplace_back(root);
    return roots;
}

// With WOW64 redirection off, a DLL loaded from the system folder would be the 64-bit one: load
// what the walk calls into while the redirector still shows the 32-bit folder. Reading the version
// of our own file runs the whole version path once, including what version.dll loads on first use.
void LoadScanLibraries()
{
    LoadSystemLibrary(L"version.dll");
    try {
        GetFileVersionText(L"");
    } catch (const Error&) {
        // A build without a version resource; the library is loaded all the same.
    }
}

// Ascending, ignoring case, under the user's locale: a leading hyphen weighs almost nothing and a
// blank sorts before letters, so each group line heads its group.
void SortScanLines(StringList& lines)
{
    std::sort(lines.begin(), lines.end(), [](const std::wstring& a, const std::wstring& b) {
        return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size())) == CSTR_LESS_THAN;
    });
}

void PrintScanLines(TfrmMain& form)
{
    StringList& results = *form.FScanResults;
    if (!results.empty()) {
        results.push_back(ScanGroupLine<wchar_t>(kLibraryGroup));
        results.push_back(ScanGroupLine<wchar_t>(kProgramGroup));
        SortScanLines(results);
        for (const std::wstring& line : results)
            form.AddToLog(line, false, true);
        results.clear();
    }
    StringList& errors = *form.FScanErrors;
    if (!errors.empty()) {
        form.AddToLog(L"", false, true);
        form.AddToLog(L"", false, true);
        SortScanLines(errors);
        for (const std::wstring& line : errors)
            form.AddToLog(line, false, true);
        errors.clear();
    }
}

}  // namespace

void ScanDrives(TfrmMain& form)
{
    const std::vector<std::wstring> roots = LogicalDrives();
    if (roots.empty())
        return;
    form.view.SetCancelEnabled(true);
    form.view.SetScanningLabelEnabled(true);
    // The box is disabled for the whole run, so its state at the press of Verify holds throughout.
    const bool skipNetworkDrives = form.view.IsNetworkCheckChecked();

    LoadScanLibraries();
    {
        Wow64RedirectionOff redirection;
        FolderScanner scanner(form, &redirection);
        for (const std::wstring& root : roots) {
            if (form.FIsCancelled)
                break;
            if (skipNetworkDrives && GetSeams().getDriveType(root.c_str()) == DRIVE_REMOTE)
                continue;
            try {
                scanner.ScanFolder(root);
            } catch (const Error& e) {
                form.FScanErrors->push_back(ScanErrorLine<wchar_t>(kScanDriveErrorPrefix, root, e.message()));
            }
        }
    }
    form.view.FlushFileName();
    PrintScanLines(form);
}

void ScanFolder(TfrmMain& form, std::wstring_view folder)
{
    LoadScanLibraries();
    {
        Wow64RedirectionOff redirection;
        FolderScanner(form, &redirection).ScanFolder(folder);
    }
    form.view.FlushFileName();
}
