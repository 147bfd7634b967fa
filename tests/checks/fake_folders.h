#pragma once
#include <windows.h>

#include <cwchar>
#include <map>
#include <string>

#include "win/seams.h"

// Answers the shell's special-folder lookups from a table for the life of the object; an id that
// is not in the table fails the way a missing folder does.
class FakeFolders {
public:
    explicit FakeFolders(std::map<int, std::wstring> folders)
    {
        seams_->getFolderPath = [folders = std::move(folders)](int csidl, wchar_t* path) -> HRESULT {
            auto it = folders.find(csidl);
            if (it == folders.end())
                return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
            std::wcscpy(path, it->second.c_str());
            return S_OK;
        };
    }

private:
    SeamsOverride seams_;
};
