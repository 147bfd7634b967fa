#include <windows.h>
#include <commctrl.h>

#include "app/main_window.h"
#include "sysinfo/startup.h"
#include "win/system_library.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The program is run from download folders: no DLL may come from there or the current folder.
    RestrictDllSearchToSystemFolder();
    ::HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);

    return RunProgram(InitialiseSystemInfo);
}
