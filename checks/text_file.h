#pragma once
#include <string>

// Appends the whole text of a file to text, opened for reading without sharing. A byte-order mark
// selects UTF-8 (EF BB BF), UTF-16 little-endian (FF FE) or big-endian (FE FF) and is dropped; a
// file without one is taken in the system's ANSI code page. Decoding never fails.
// A settings file may be large: besides the text it costs one buffer of the file's bytes, as the
// bytes are decoded straight into text. When anything fails text is left as it was.
// Throws Error when the file cannot be read: "The specified path is too long" (260 characters or
// more), "The specified file was not found", "The specified path was not found", or
// "Cannot open file "<path>". " + the system's text; std::bad_alloc when the file's bytes or its
// text do not fit in memory.
void AppendTextFile(const std::wstring& path, std::wstring& text);
