#pragma once
#include <string>

struct BaseFolderChoice {
    bool found = false;
    std::wstring path;
};

// The first existing folder of: local application data, common application data, common
// documents. A lookup that fails counts as "not found" and the choice goes on with the next one.
BaseFolderChoice ChooseBaseFolder();

// Settles DataFolder: the chosen base folder + "\Velmora\" once it exists and takes a test file;
// the temporary folder when it cannot be made or written; empty when no base folder exists.
void ProbeDataFolder();

// Empty until ProbeDataFolder has run.
const std::wstring& DataFolder();
