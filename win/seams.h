#pragma once
#include <windows.h>
#include <commdlg.h>

#include <functional>

// Every call to the outside world that a test must be able to steer: special folders, drives, the
// clock, regional settings, the save dialog, message boxes, folder listings and pauses.
// Each member defaults to the real Windows call with the same signature; tests replace members
// through SeamsOverride. Other file-system work is not here: it always runs for real.
struct Seams {
    // SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path); path holds 1025 units.
    std::function<HRESULT(int csidl, wchar_t* path)> getFolderPath;
    std::function<DWORD(DWORD length, wchar_t* buffer)> getLogicalDriveStrings;
    std::function<UINT(const wchar_t* root)> getDriveType;
    std::function<DWORD(DWORD length, wchar_t* buffer)> getTempPath;
    std::function<void(SYSTEMTIME* time)> getLocalTime;
    std::function<int(LCID locale, LCTYPE type, wchar_t* data, int length)> getLocaleInfo;
    std::function<BOOL(OPENFILENAMEW* dialog)> getSaveFileName;
    std::function<DWORD()> commDlgExtendedError;
    std::function<int(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type)> messageBox;
    std::function<DWORD(DWORD length, wchar_t* buffer)> getCurrentDirectory;
    // FindFirstFileW and FindNextFileW of the folder listings (the drive scan's walk, the settings
    // files): the real listing, which a test may edit to show names no file system here holds (Wine
    // lists forbidden characters mangled) or make fail part-way, as no real folder can be made to.
    std::function<HANDLE(const wchar_t* pattern, WIN32_FIND_DATAW* entry)> findFirstFile;
    std::function<BOOL(HANDLE search, WIN32_FIND_DATAW* entry)> findNextFile;
    // Sleep(milliseconds): the progress bar's pacing, the pause between two tries of putting the
    // saved report in place.
    std::function<void(DWORD milliseconds)> sleep;
};

// The process's seams.
Seams& GetSeams();

// Replaces seams for a scope and puts the previous ones back afterwards.
class SeamsOverride {
public:
    SeamsOverride() : saved_(GetSeams()) {}
    SeamsOverride(const SeamsOverride&) = delete;
    SeamsOverride& operator=(const SeamsOverride&) = delete;
    ~SeamsOverride() { GetSeams() = saved_; }
    Seams* operator->() { return &GetSeams(); }

private:
    Seams saved_;
};
