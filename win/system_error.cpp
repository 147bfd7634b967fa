/*
 * Turns a Win32 error code into display text through FormatMessageW, and tells folders from files
 * at a path through GetFileAttributesW; any failure of the attribute query reads as "does not
 * exist".
 */
#include "win/system_error.h"

#include "win/unique_handle.h"

std::wstring SystemErrorText(DWORD code)
{
    wchar_t* buffer = nullptr;
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Taken before the length check so the system-allocated buffer is freed with LocalFree on
    // every return.
    UniqueLocalMem owner(buffer);
    if (length == 0 || !buffer)
        return L"System error " + std::to_wstring(code) + L".";
    std::wstring text(buffer, length);
    // Strips trailing carriage returns, line feeds and spaces, so a message ending in a line break
    // loses it.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return text;
}

bool DirectoryExists(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}
