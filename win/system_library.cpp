#include "win/system_library.h"

#include <map>
#include <mutex>
#include <string>

#include "win/unique_handle.h"

namespace {

std::wstring SystemFolderPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::wstring(folder, length) + L"\\" + name;
}

HMODULE LoadFromSystemFolder(const wchar_t* name)
{
    // Windows 7 without KB2533623 rejects the search flag with ERROR_INVALID_PARAMETER; a full path
    // to the system folder is just as safe there.
    if (HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return module;
    std::wstring path = SystemFolderPath(name);
    return path.empty() ? nullptr : ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name)
{
    static std::mutex mutex;
    static std::map<std::wstring, UniqueModule> modules;
    std::lock_guard lock(mutex);
    auto it = modules.find(name);
    if (it == modules.end())
        it = modules.emplace(name, UniqueModule(LoadFromSystemFolder(name))).first;
    return it->second.get();
}

void RestrictDllSearchToSystemFolder()
{
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(::GetProcAddress(kernel32, "SetDefaultDllDirectories")));
    if (setDefault)
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Also drop the current folder from the legacy search order.
    ::SetDllDirectoryW(L"");
}
