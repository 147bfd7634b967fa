#pragma once
#include <string>

#include "checks/folder_lookup.h"

class TfrmMain;

// The inspecting stages of a verification run, in the order the run calls them.

// Lists the installed product files below the 32-bit Program Files folder; gives that lookup.
SpecialFolder CheckProgramVersions(TfrmMain& form);
// Runs the write test in five data folders, sets FAppData; gives the Local AppData lookup.
SpecialFolder CheckWritePrivileges(TfrmMain& form);
// Deletes the user's VirtualStore copy of the product folder.
void CheckVirtualStore(TfrmMain& form, const SpecialFolder& programFiles, const SpecialFolder& localAppData);
// Copies the user's settings files into the report.
void DumpIniFiles(TfrmMain& form);
// Walks every logical drive for component libraries and product executables.
void ScanDrives(TfrmMain& form);
