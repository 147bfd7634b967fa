#include "reader/codepage.h"

#include <windows.h>

#include "common/error.h"
#include "win/system_error.h"

std::string AnsiToUtf8(std::string_view bytes, unsigned codePage)
{
    if (!::IsValidCodePage(codePage))
        throw Error(L"Unknown code page " + std::to_wstring(codePage));
    if (bytes.empty())
        return {};
    int size = static_cast<int>(bytes.size());
    int wideLength = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (wideLength <= 0)
        throw Error(SystemErrorText(::GetLastError()));
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), wideLength);
    int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        throw Error(SystemErrorText(::GetLastError()));
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
