#pragma once
#include <string>
#include <string_view>

class TfrmMain;

// A special folder as the shell reports it: the path, or "Unable to get folder" when the lookup failed.
struct SpecialFolder {
    std::wstring text;
    bool found = false;
};

inline constexpr wchar_t kUnableToGetFolder[] = L"Unable to get folder";

// Asks the shell for the folder's current location (never creating it).
SpecialFolder LookupSpecialFolder(int csidl);

// The report line after a lookup: the label (ending in " = "), one more blank and the text.
void AddFolderLine(TfrmMain& form, std::wstring_view label, const SpecialFolder& folder);
