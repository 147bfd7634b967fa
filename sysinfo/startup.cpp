#include "sysinfo/startup.h"
// Placeholder until the module is written.
void InitialiseSystemInfo() {}
void ReloadRegionalSettings() {}
