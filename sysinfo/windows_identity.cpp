#include "sysinfo/windows_identity.h"

#include <windows.h>

#include "sysinfo/windows_facts.h"

namespace {

struct Identity {
    bool settled = false;
    WindowsReleaseFlags flags;
    WindowsVersionNumbers numbers;
};

Identity& State()
{
    static Identity identity;
    return identity;
}

bool RunsOn64BitWindows()
{
#ifdef _WIN64
    return true;  // the test build for machines without 32-bit support
#endif
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, BOOL*);
    // Missing before Windows XP SP2, where there is no 64-bit Windows to run on.
    auto isWow64 = reinterpret_cast<IsWow64ProcessFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process")));
    BOOL answer = FALSE;
    return isWow64 && isWow64(::GetCurrentProcess(), &answer) && answer;
}

}  // namespace

void InitialiseWindowsRelease()
{
    Identity& state = State();
    if (state.settled)
        return;
    const WindowsFacts facts = GatherWindowsFacts();
    state.numbers = {facts.majorVersion, facts.minorVersion};
    state.flags.release = ClassifyWindowsRelease(facts);
    state.flags.Is64BitWindows = RunsOn64BitWindows();
    state.settled = true;
}

const WindowsReleaseFlags& GetWindowsReleaseFlags()
{
    return State().flags;
}

WindowsVersionNumbers GetWindowsVersionNumbers()
{
    return State().numbers;
}

std::wstring GetWindowsName()
{
    return WindowsNameFor(GetWindowsReleaseFlags());
}

bool IsServerWindows()
{
    return IsServerRelease(GetWindowsReleaseFlags());
}

std::wstring GetWindowsLanguageName()
{
    wchar_t name[256] = {};
    ::VerLanguageNameW(::GetSystemDefaultLangID(), name, 255);
    return name;
}
