#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

class TfrmMain;
class Wow64RedirectionOff;

// Throws Error "Invalid characters in file name" when the name holds a character that paths do not
// allow: code points 0 to 31, '"', '<', '>' and '|' ('*' and '?' pass).
void CheckFileNameCharacters(std::wstring_view name);

// The walk of the drive scan: looks for the component libraries and the product executables below
// a folder, adds what it finds to FScanResults and its failures to FScanErrors, and shows where it
// is in the window. One scanner serves a whole scan: its buffers are reused from folder to folder,
// so looking at an entry allocates nothing unless the entry is a finding.
class FolderScanner {
public:
    // redirection, when given, is paused while the window's work runs.
    FolderScanner(TfrmMain& form, Wow64RedirectionOff* redirection);

    // Scans the folder and, depth first, every folder below it. Failures inside the folder become
    // lines of FScanErrors; only a failure while showing the folder or letting messages run leaves.
    void ScanFolder(std::wstring_view folder);

private:
    struct FolderId {
        DWORD volume = 0;
        DWORD indexHigh = 0;
        DWORD indexLow = 0;
        bool operator==(const FolderId&) const = default;
    };
    // A folder on the current path: where its text ends in path_, and its identity once a link
    // needed it.
    struct Level {
        size_t length = 0;
        bool idRead = false;
        bool idValid = false;
        FolderId id;
    };

    void ScanPath();
    void HandleEntry(const WIN32_FIND_DATAW& entry, size_t folderLength);
    void CheckCandidate(std::wstring_view name, size_t folderLength, bool library);
    void ShowAndLetMessagesRun(bool showAtOnce);
    bool LeadsBackUp(std::wstring_view name, size_t folderLength);
    static bool ReadFolderId(const std::wstring& path, FolderId& id);

    TfrmMain& form_;
    Wow64RedirectionOff* redirection_;
    // The folder or file being looked at; each level appends to it and cuts it back.
    std::wstring path_;
    std::vector<Level> levels_;
};
