#pragma once
#include <string_view>

class TfrmMain;

// Scans one folder tree the way the drive scan scans a drive (ScanFolder with the same preparation,
// WOW64 redirection off), leaving the findings in FScanResults and FScanErrors unprinted.
void ScanFolder(TfrmMain& form, std::wstring_view folder);
