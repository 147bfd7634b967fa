#include <windows.h>
#include <commctrl.h>

#include "app/main_window.h"
#include "common/error.h"
#include "sysinfo/startup.h"
#include "win/system_library.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The program is run from download folders: no DLL may come from there or the current folder.
    RestrictDllSearchToSystemFolder();
    ::HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);

    try {
        InitialiseSystemInfo();
        MainWindow window;
        window.Create();
        return window.RunMessageLoop();
    } catch (const Error& e) {
        ::MessageBoxW(nullptr, e.message().c_str(), L"Dorvex", MB_OK | MB_ICONERROR);
        return 1;
    }
}
