#pragma once
#include <string>

class TfrmMain;

// Deletes the folder with everything in it when a folder exists at the path and reports the
// outcome in one line; writes nothing when there is no such folder. Never lets a failure out.
void DeleteVirtualStoreFolder(TfrmMain& form, const std::wstring& path);
