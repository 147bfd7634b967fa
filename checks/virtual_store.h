#pragma once
#include <string>

class TfrmMain;

// Deletes the folder `copy` below the VirtualStore folder `store` (path: store + "\" + copy) with
// everything in it when a folder exists there, and reports the outcome in one line; writes nothing
// when there is no such folder. Deletes nothing, and says the folder could not be deleted, when
// `store` or any folder from it down to the copy is a link. Never lets a failure out.
void DeleteVirtualStoreFolder(TfrmMain& form, const std::wstring& store, const std::wstring& copy);
