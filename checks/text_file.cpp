#include "checks/text_file.h"

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "common/error.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

namespace {

std::vector<unsigned char> ReadAllBytes(const std::wstring& path)
{
    if (path.length() >= MAX_PATH)
        throw Error(L"The specified path is too long");
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND)
            throw Error(L"The specified file was not found");
        if (code == ERROR_PATH_NOT_FOUND)
            throw Error(L"The specified path was not found");
        throw Error(L"Cannot open file \"" + path + L"\". " + SystemErrorText(code));
    }

    // Read until the end rather than trusting the size: the file may be growing.
    constexpr DWORD kChunk = 64 * 1024;
    std::vector<unsigned char> bytes;
    size_t used = 0;
    for (;;) {
        bytes.resize(used + kChunk);
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes.data() + used, kChunk, &read, nullptr)) {
            DWORD code = ::GetLastError();
            throw Error(L"Cannot read file \"" + path + L"\". " + SystemErrorText(code));
        }
        used += read;
        if (read == 0) {
            bytes.resize(used);
            return bytes;
        }
    }
}

std::wstring FromCodePage(UINT codePage, const unsigned char* data, size_t size)
{
    if (size == 0)
        return {};
    const char* text = reinterpret_cast<const char*>(data);
    int length = ::MultiByteToWideChar(codePage, 0, text, static_cast<int>(size), nullptr, 0);
    std::wstring out(length > 0 ? length : 0, L'\0');
    if (length > 0)
        ::MultiByteToWideChar(codePage, 0, text, static_cast<int>(size), out.data(), length);
    return out;
}

// A trailing odd byte cannot form a UTF-16 unit and is dropped.
std::wstring FromUtf16(const unsigned char* data, size_t size, bool bigEndian)
{
    std::wstring out(size / 2, L'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned first = data[2 * i], second = data[2 * i + 1];
        out[i] = static_cast<wchar_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return out;
}

bool StartsWith(const std::vector<unsigned char>& bytes, std::initializer_list<unsigned char> mark)
{
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

}  // namespace

std::wstring ReadTextFile(const std::wstring& path)
{
    const std::vector<unsigned char> bytes = ReadAllBytes(path);
    const unsigned char* data = bytes.data();
    const size_t size = bytes.size();
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return FromCodePage(CP_UTF8, data + 3, size - 3);
    if (StartsWith(bytes, {0xFF, 0xFE}))
        return FromUtf16(data + 2, size - 2, false);
    if (StartsWith(bytes, {0xFE, 0xFF}))
        return FromUtf16(data + 2, size - 2, true);
    return FromCodePage(CP_ACP, data, size);
}
