#pragma once
#include <string>

// The whole text of a file, opened for reading without sharing. A byte-order mark selects UTF-8
// (EF BB BF), UTF-16 little-endian (FF FE) or big-endian (FE FF) and is dropped; a file without one
// is taken in the system's ANSI code page. Decoding never fails. Throws Error when the file cannot
// be read: "The specified path is too long" (260 characters or more), "The specified file was not
// found", "The specified path was not found", or "Cannot open file "<path>". " + the system's text.
std::wstring ReadTextFile(const std::wstring& path);
