#include "checks/stages.h"

#include <windows.h>

#include <new>

#include "run/main_form.h"
#include "checks/text_file.h"
#include "common/error.h"
#include "report_format/report_lines.h"
#include "win/failure_message.h"
#include "win/seams.h"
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
    const Seams& seams = GetSeams();
    // FindFirstFileW lists hidden, system and read-only entries alike.
    UniqueFind find(seams.findFirstFile(pattern.c_str(), &entry));
    if (!find)
        return;  // no folder, no match or no access: nothing to show
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const std::wstring name = DisplayName(entry.cFileName);
        const std::wstring frame = SettingsFrameLine<wchar_t>(name.length());
        form.AddToLog(frame, false, true);
        form.AddToLog(name, false, true);
        form.AddToLog(frame, false, true);
        // Opened under the upper-cased name; the file system matches names without regard to case.
        // The text is decoded straight into the report, where a copy of a large file would cost as
        // much again; the line end follows as AddToLog would add it.
        AppendTextFile(folder + L"\\" + name, form.FLogData);
        form.AddToLog(L"", false, true);
    } while (seams.findNextFile(find.get(), &entry));
    const DWORD code = ::GetLastError();
    // A listing that fails part-way ends like a complete one, with the closing empty line, and says
    // that it was cut short: the entries after the failure are missing from the report.
    form.AddToLog(L"", false, true);
    if (code != ERROR_NO_MORE_FILES)
        throw Error(SystemErrorText(code));
}

void AddListingError(TfrmMain& form, const std::wstring& pattern)
{
    form.FScanErrors->push_back(ScanErrorLine<wchar_t>(kScanFolderErrorPrefix, pattern, CurrentFailureMessage()));
}

}  // namespace

void DumpIniFiles(TfrmMain& form)
{
    if (form.FAppData == ReportText<wchar_t>(kUnableToGetFolder))
        return;
    std::wstring folder = form.FAppData;
    if (folder.empty() || folder.back() != L'\\')
        folder += L'\\';
    folder += L"Velmora";
    std::wstring pattern = folder;
    pattern += ReportText<wchar_t>(kSettingsFilesPattern);
    try {
        DumpSettingsFiles(form, folder, pattern);
    } catch (const Error&) {
        AddListingError(form, pattern);
    } catch (const std::bad_alloc&) {
        // A file too large for memory costs its own text, not the report: the run goes on.
        AddListingError(form, pattern);
    }
}
