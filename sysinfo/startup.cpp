/*
 * Start-up loads the regional settings of the thread locale, settles the Windows release and
 * probes the data folder; a reload uses the user default locale.
 */
#include "sysinfo/startup.h"

#include <windows.h>

#include "sysinfo/data_folder.h"
#include "sysinfo/regional_settings.h"
#include "sysinfo/windows_identity.h"

void InitialiseSystemInfo()
{
    LoadRegionalSettings(::GetThreadLocale());
    InitialiseWindowsRelease();
    ProbeDataFolder();
}

void ReloadRegionalSettings()
{
    LoadRegionalSettings(LOCALE_USER_DEFAULT);
}
