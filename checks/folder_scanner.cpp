#include "checks/folder_scanner.h"

#include <algorithm>
#include <array>
#include <cwchar>

#include "run/main_form.h"
#include "checks/wow64_redirection.h"
#include "common/error.h"
#include "report_format/report_lines.h"
#include "sysinfo/file_version.h"
#include "win/seams.h"
#include "win/unique_handle.h"

namespace {

constexpr std::array<std::wstring_view, 14> kLibraries = {
    L"OBI32.DLL",        L"MUTREK32.DLL",       L"YEX.DLL",
    L"QUOB2LAN.DLL",     L"TORMIX32.DLL",       L"VL_STAPLE.DLL",
    L"VL_HOLD.DLL",      L"VL_MAP_TETHER.DLL",  L"VL_PANEL_COMPANION64.DLL",
    L"GORP.DLL",         L"DELVIN32.DLL",       L"KRAMBO3.DLL",
    L"WUNKET32.DLL",     L"ZENTHORPE2.DLL",
};
constexpr std::array<std::wstring_view, 4> kProgramPrefixes = {L"PARSINE", L"LUMENTR", L"TABROLT", L"NOMERAN"};
constexpr size_t kPrefixLength = 7;
// "YEX.DLL" is the shortest library name; a program name is a prefix plus ".EXE".
constexpr size_t kMinLibraryName = 7;
constexpr size_t kMinProgramName = kPrefixLength + 4;

// Only a to z: names are compared as the product names are spelt, whatever the user's locale.
constexpr wchar_t UpperAscii(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

bool EqualsUpper(std::wstring_view text, std::wstring_view upperText)
{
    return text.size() == upperText.size() &&
           std::equal(text.begin(), text.end(), upperText.begin(), [](wchar_t a, wchar_t b) { return UpperAscii(a) == b; });
}

bool IsDotOrDotDot(std::wstring_view name)
{
    return name == L"." || name == L"..";
}

}  // namespace

void CheckFileNameCharacters(std::wstring_view name)
{
    for (wchar_t c : name) {
        if (c < 32 || c == L'"' || c == L'<' || c == L'>' || c == L'|')
            throw Error(L"Invalid characters in file name");
    }
}

FolderScanner::FolderScanner(TfrmMain& form, Wow64RedirectionOff* redirection)
    : form_(form), redirection_(redirection)
{
    path_.reserve(1024);
    levels_.reserve(64);
}

void FolderScanner::ScanFolder(std::wstring_view folder)
{
    path_.assign(folder);
    ScanPath();
}

void FolderScanner::ScanPath()
{
    if (path_.empty() || path_.back() != L'\\')
        path_ += L'\\';
    const size_t folderLength = path_.size();
    // The search of a drive root may block for seconds (a sleeping disk, a slow network drive): the
    // field must name that drive meanwhile, not wait for the screen-rate interval.
    ShowAndLetMessagesRun(levels_.empty());

    levels_.push_back(Level{folderLength, false, false, {}});
    ScopeExit leaveLevel([this] { levels_.pop_back(); });

    WIN32_FIND_DATAW entry;
    path_ += L"*.*";
    const Seams& seams = GetSeams();
    UniqueFind search(seams.findFirstFile(path_.c_str(), &entry));
    path_.resize(folderLength);
    // A folder that cannot be listed (access denied, no medium, path too long) is passed over.
    if (!search)
        return;
    try {
        do {
            if (form_.FIsCancelled)
                return;
            HandleEntry(entry, folderLength);
        } while (seams.findNextFile(search.get(), &entry));
    } catch (const Error& e) {
        path_.resize(folderLength);
        form_.FScanErrors->push_back(ScanErrorLine<wchar_t>(kScanFolderErrorPrefix, path_, e.message()));
    }
}

void FolderScanner::HandleEntry(const WIN32_FIND_DATAW& entry, size_t folderLength)
{
    const std::wstring_view name(entry.cFileName, ::wcsnlen(entry.cFileName, MAX_PATH));
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (IsDotOrDotDot(name))
            return;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && LeadsBackUp(name, folderLength))
            return;
        path_.resize(folderLength);
        path_ += name;
        ScanPath();
        path_.resize(folderLength);
        return;
    }

    CheckFileNameCharacters(name);
    const size_t dot = name.rfind(L'.');
    const std::wstring_view extension = dot == std::wstring_view::npos ? std::wstring_view() : name.substr(dot);
    if (EqualsUpper(extension, L".DLL") && name.size() >= kMinLibraryName)
        CheckCandidate(name, folderLength, true);
    else if (EqualsUpper(extension, L".EXE") && name.size() >= kMinProgramName)
        CheckCandidate(name, folderLength, false);
}

void FolderScanner::CheckCandidate(std::wstring_view name, size_t folderLength, bool library)
{
    path_.resize(folderLength);
    path_ += name;
    ShowAndLetMessagesRun(false);

    if (library) {
        auto match = std::find_if(kLibraries.begin(), kLibraries.end(),
                                  [name](std::wstring_view library) { return EqualsUpper(name, library); });
        if (match == kLibraries.end())
            return;
        // path_ holds the folder text and the name.
        std::wstring version;
        try {
            version = GetFileVersionText(path_);
        } catch (const Error&) {
            form_.FScanErrors->push_back(PrefixedLine<wchar_t>(kNoFileVersionPrefix, path_));
            return;
        }
        form_.FScanResults->push_back(
            LibraryFoundLine<wchar_t>(name, version, std::wstring_view(path_).substr(0, folderLength)));
        return;
    }

    const std::wstring_view prefix = name.substr(0, kPrefixLength);
    if (std::any_of(kProgramPrefixes.begin(), kProgramPrefixes.end(),
                    [prefix](std::wstring_view known) { return EqualsUpper(prefix, known); }))
        form_.FScanResults->push_back(ProgramFoundLine<wchar_t>(name, std::wstring_view(path_).substr(0, folderLength)));
}

void FolderScanner::ShowAndLetMessagesRun(bool showAtOnce)
{
    // What the window does while messages run may load DLLs: give it the redirection it expects.
    Wow64RedirectionOff::Pause pause(redirection_);
    form_.view.ShowFileName(path_);
    if (showAtOnce)
        form_.view.FlushFileName();
    form_.view.ProcessMessages();
}

// A link to the folder itself or to a folder above it on the current path would make the walk go
// round until the path length stops it. Only links are opened, so ordinary folders cost nothing;
// the identities of the folders on the path are read the first time a link needs them.
// Wine 8: a Unix symlink to a folder is listed as a folder with the reparse-point attribute (tag 0),
// and opening it gives the identity of its target.
bool FolderScanner::LeadsBackUp(std::wstring_view name, size_t folderLength)
{
    FolderId target;
    if (!ReadFolderId(path_.substr(0, folderLength) + std::wstring(name), target))
        return false;
    for (Level& level : levels_) {
        if (!level.idRead) {
            level.idRead = true;
            level.idValid = ReadFolderId(path_.substr(0, level.length), level.id);
        }
        if (level.idValid && level.id == target)
            return true;
    }
    return false;
}

bool FolderScanner::ReadFolderId(const std::wstring& path, FolderId& id)
{
    UniqueFile folder(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!folder || !::GetFileInformationByHandle(folder.get(), &info))
        return false;
    id = FolderId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}
