#pragma once

// Start-up work of the system information module, before any window exists: the Windows release
// flags, then the data folder probe; also reads the regional settings.
void InitialiseSystemInfo();

// Re-reads the regional settings; the window calls it when Windows announces a settings change.
void ReloadRegionalSettings();
