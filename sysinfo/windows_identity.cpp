/*
 * Keeps the classified release, the 64-bit flag and the real version numbers in one function-local
 * static. The first InitialiseWindowsRelease fills it, and the getters only read it. Before it
 * runs, the getters give zero numbers, default flags, and the name and server answer that follow
 * from those flags.
 */
#include "sysinfo/windows_identity.h"

#include <windows.h>

#include "sysinfo/windows_facts.h"
#include "win/wow64.h"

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
#else
    // The 32-bit build counts as running on 64-bit Windows only when it runs under WOW64.
    return IsWow64();
#endif
}

}  // namespace

void InitialiseWindowsRelease()
{
    Identity& state = State();
    // Once settled, later calls keep the first answers even if the facts would now read
    // differently.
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
