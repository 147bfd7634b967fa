#pragma once
#include <string>
#include <string_view>

class TfrmMain;

// A special folder as the shell reports it: the path, or kUnableToGetFolder when the lookup failed.
struct SpecialFolder {
    std::wstring text;
    bool found = false;
};

// Asks the shell for the folder's current location (never creating it).
SpecialFolder LookupSpecialFolder(int csidl);

// The report line after a lookup: the folder's label (ending in " = "), one more blank and the text.
void AddFolderLine(TfrmMain& form, std::string_view folderName, const SpecialFolder& folder);
