/*
 * Reads the fixed version block of a DLL in the Windows system folder. It uses version.dll
 * functions that are looked up once and kept in statics. Any failing step gives nothing. The block
 * is copied out of the buffer before that buffer is released.
 */
#include "sysinfo/system_file_version.h"

#include <string>
#include <vector>

#include "win/system_library.h"

std::optional<VS_FIXEDFILEINFO> SystemFileFixedInfo(const wchar_t* name)
{
    using SizeFn = DWORD(WINAPI*)(const wchar_t*, DWORD*);
    using InfoFn = BOOL(WINAPI*)(const wchar_t*, DWORD, DWORD, void*);
    using QueryFn = BOOL(WINAPI*)(const void*, const wchar_t*, void**, UINT*);
    static const auto getSize = SystemProc<SizeFn>(L"version.dll", "GetFileVersionInfoSizeW");
    static const auto getInfo = SystemProc<InfoFn>(L"version.dll", "GetFileVersionInfoW");
    static const auto query = SystemProc<QueryFn>(L"version.dll", "VerQueryValueW");
    if (!getSize || !getInfo || !query)
        return std::nullopt;

    wchar_t folder[MAX_PATH];
    // When the folder does not fit, the call returns the size it needs, so a length of MAX_PATH or
    // more means failure.
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;

    DWORD ignored = 0;
    DWORD size = getSize(path.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> data(size);
    if (!getInfo(path.c_str(), 0, size, data.data()))
        return std::nullopt;
    void* block = nullptr;
    UINT blockSize = 0;
    // The path "\\" asks for the root block, which is the VS_FIXEDFILEINFO; a shorter block is
    // refused.
    if (!query(data.data(), L"\\", &block, &blockSize) || !block || blockSize < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    return *static_cast<const VS_FIXEDFILEINFO*>(block);
}
