#pragma once
#include <string>

// Deletes a folder with everything in it, depth-first in listing order. Before touching anything
// it throws Error when the path is unusable: a file, invalid characters, no existing folder, or 248
// characters or more. Attributes are reset to normal before each deletion. A link to a folder
// (any directory entry with the reparse-point attribute) is removed as an entry and never walked
// into, so nothing outside the folder is deleted. Single failures are ignored: the caller sees them
// only in that the folder still exists. The folder itself goes last.
void DeleteFolderTree(const std::wstring& folder);
