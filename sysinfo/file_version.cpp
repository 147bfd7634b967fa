/*
 * Reads a file's fixed version block through version.dll, whose three entry points are resolved
 * once, on the first call of Api. ProgramFilePath finds the running executable. ReadFixedFileInfo
 * yields nothing for a file without a usable block. GetFileVersionText formats the four
 * file-version parts and defaults to the program itself. SystemFileFixedInfo turns a missing
 * library into an empty result.
 */
#include "sysinfo/file_version.h"

#include <windows.h>

#include <vector>

#include "common/error.h"
#include "win/system_error.h"
#include "win/system_library.h"

namespace {

// version.dll is not one of the DLLs Windows always takes from the system folder, so it is loaded
// explicitly from there rather than imported.
struct VersionApi {
    using SizeFn = DWORD(WINAPI*)(const wchar_t*, DWORD*);
    using InfoFn = BOOL(WINAPI*)(const wchar_t*, DWORD, DWORD, void*);
    using QueryFn = BOOL(WINAPI*)(const void*, const wchar_t*, void**, UINT*);
    SizeFn getSize = SystemProc<SizeFn>(L"version.dll", "GetFileVersionInfoSizeW");
    InfoFn getInfo = SystemProc<InfoFn>(L"version.dll", "GetFileVersionInfoW");
    QueryFn query = SystemProc<QueryFn>(L"version.dll", "VerQueryValueW");
};

const VersionApi& Api()
{
    static const VersionApi api;
    // Checked on every call, not just the first, so each caller after a failed load throws again
    // instead of calling a null pointer.
    if (!api.getSize || !api.getInfo || !api.query)
        throw Error(L"The version library of Windows cannot be loaded");
    return api;
}

}  // namespace

std::wstring ProgramFilePath()
{
    // GetModuleFileNameW only says it truncated by filling the whole buffer: grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw Error(L"Cannot find the program's own file: " + SystemErrorText(::GetLastError()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // The buffer doubles from 260 to 520, then 1040 and so on, until the returned length is
        // below the buffer size.
        path.resize(path.size() * 2);
    }
}

std::optional<VS_FIXEDFILEINFO> ReadFixedFileInfo(const std::wstring& path)
{
    const VersionApi& api = Api();
    DWORD ignored = 0;
    // The second output is not used. A size of zero means there is no version resource to read.
    DWORD size = api.getSize(path.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> data(size);
    if (!api.getInfo(path.c_str(), 0, size, data.data()))
        return std::nullopt;

    void* block = nullptr;
    UINT blockSize = 0;
    // The root path "\\" asks for the VS_FIXEDFILEINFO. The size check keeps the copy below from
    // reading past a shorter block.
    if (!api.query(data.data(), L"\\", &block, &blockSize) || !block || blockSize < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    return *static_cast<const VS_FIXEDFILEINFO*>(block);
}

std::optional<VS_FIXEDFILEINFO> SystemFileFixedInfo(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::nullopt;
    try {
        return ReadFixedFileInfo(std::wstring(folder, length) + L"\\" + name);
    } catch (const Error&) {
        return std::nullopt;  // no version library at all
    }
}

std::wstring GetFileVersionText(const std::wstring& path)
{
    const std::wstring file = path.empty() ? ProgramFilePath() : path;
    std::optional<VS_FIXEDFILEINFO> info = ReadFixedFileInfo(file);
    if (!info)
        throw Error(L"No version information in file " + file);
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
           L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionLS));
}
