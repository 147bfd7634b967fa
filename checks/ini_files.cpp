#include "checks/stages.h"

#include <windows.h>

#include "run/main_form.h"
#include "checks/text_file.h"
#include "common/error.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

namespace {

// Only a to z change: the display name must not depend on the user's locale.
std::wstring DisplayName(const wchar_t* name)
{
    std::wstring upper = name;
    for (wchar_t& c : upper) {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return upper;
}

void DumpSettingsFiles(TfrmMain& form, const std::wstring& folder, const std::wstring& pattern)
{
    WIN32_FIND_DATAW entry;
    // FindFirstFileW lists hidden, system and read-only entries alike.
    UniqueFind find(::FindFirstFileW(pattern.c_str(), &entry));
    if (!find)
        return;  // no folder, no match or no access: nothing to show
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::wstring name = DisplayName(entry.cFileName);
        const std::wstring frame(name.length(), L'*');
        form.AddToLog(frame, false, true);
        form.AddToLog(name, false, true);
        form.AddToLog(frame, false, true);
        // Opened under the upper-cased name; the file system matches names without regard to case.
        form.AddToLog(ReadTextFile(folder + L"\\" + name), false, true);
    } while (::FindNextFileW(find.get(), &entry));
    if (DWORD code = ::GetLastError(); code != ERROR_NO_MORE_FILES)
        throw Error(SystemErrorText(code));
    form.AddToLog(L"", false, true);
}

}  // namespace

void DumpIniFiles(TfrmMain& form)
{
    if (form.FAppData == kUnableToGetFolder)
        return;
    std::wstring folder = form.FAppData;
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    folder += L"Velmora";
    const std::wstring pattern = folder + L"\\*.ini";
    try {
        DumpSettingsFiles(form, folder, pattern);
    } catch (const Error& e) {
        form.FScanErrors->push_back(L"-Error scanning directory " + pattern + L": " + e.message());
    }
}
