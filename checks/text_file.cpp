#include "checks/text_file.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <new>
#include <vector>

#include "common/error.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

namespace {

// Memory for n more elements of a container, or the allocation failure that asking for them would
// end in: a size past the container's limit (a file larger than the address space) counts as one.
void CheckRoom(size_t used, unsigned long long more, size_t limit)
{
    if (more > limit || used > limit - more)
        throw std::bad_alloc();
}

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

    constexpr DWORD kChunk = 64 * 1024;
    std::vector<unsigned char> bytes;
    // One allocation of the file's size: growing the buffer as it fills would hold two copies at a time.
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file.get(), &size)) {
        CheckRoom(kChunk, static_cast<unsigned long long>(size.QuadPart), bytes.max_size());
        bytes.reserve(static_cast<size_t>(size.QuadPart) + kChunk);
    }
    // Read until the end rather than trusting the size: the file may be growing.
    size_t used = 0;
    for (;;) {
        CheckRoom(used, kChunk, bytes.max_size());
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

// The decoded text goes straight to the end of text: no decoded copy is held besides it.
void AppendFromCodePage(std::wstring& text, UINT codePage, const unsigned char* data, size_t size)
{
    if (size == 0)
        return;
    // The conversion counts in int; a larger file could not be held as text by a 32-bit process anyway.
    CheckRoom(0, size, INT_MAX);
    const char* bytes = reinterpret_cast<const char*>(data);
    const int length = ::MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), nullptr, 0);
    if (length <= 0)
        return;
    const size_t old = text.size();
    CheckRoom(old, static_cast<size_t>(length), text.max_size());
    text.resize(old + static_cast<size_t>(length));
    const int written = ::MultiByteToWideChar(codePage, 0, bytes, static_cast<int>(size), text.data() + old, length);
    text.resize(old + static_cast<size_t>(written > 0 ? written : 0));
}

// A trailing odd byte cannot form a UTF-16 unit and is dropped.
void AppendFromUtf16(std::wstring& text, const unsigned char* data, size_t size, bool bigEndian)
{
    const size_t old = text.size();
    CheckRoom(old, size / 2, text.max_size());
    text.resize(old + size / 2);
    wchar_t* out = text.data() + old;
    for (size_t i = 0; i < size / 2; ++i) {
        unsigned first = data[2 * i], second = data[2 * i + 1];
        out[i] = static_cast<wchar_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
}

bool StartsWith(const std::vector<unsigned char>& bytes, std::initializer_list<unsigned char> mark)
{
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

}  // namespace

void AppendTextFile(const std::wstring& path, std::wstring& text)
{
    const std::vector<unsigned char> bytes = ReadAllBytes(path);
    const unsigned char* data = bytes.data();
    const size_t size = bytes.size();
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF}))
        AppendFromCodePage(text, CP_UTF8, data + 3, size - 3);
    else if (StartsWith(bytes, {0xFF, 0xFE}))
        AppendFromUtf16(text, data + 2, size - 2, false);
    else if (StartsWith(bytes, {0xFE, 0xFF}))
        AppendFromUtf16(text, data + 2, size - 2, true);
    else
        AppendFromCodePage(text, CP_ACP, data, size);
}
