#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "reader/codepage/single_byte_table.h"

class CodePageDecoder;

// How a converter writes each character: given its UTF-8, appends its form to out, one character
// at a time or many, alike, with ill-formed UTF-8 replaced as AppendValidUtf8 does (ShowControls:
// with control characters shown). None: as UTF-8.
using CharacterForm = void (*)(std::string_view utf8, std::string& out);

// Converts text in a Windows code page (the ANSI form of a report) to UTF-8 piece by piece, so that
// a report of any size converts in little memory. A character split between two pieces comes out
// whole. Bytes with no character in the code page become U+FFFD or the platform's choice.
class CodePageConverter {
public:
    // Throws Error for a code page the platform does not know. form: each character as it writes
    // it (none: UTF-8).
    explicit CodePageConverter(unsigned codePage, CharacterForm form = nullptr);
    ~CodePageConverter();
    CodePageConverter(const CodePageConverter&) = delete;
    CodePageConverter& operator=(const CodePageConverter&) = delete;

    // Appends the UTF-8 of bytes to out; the bytes of a character not yet complete wait for the
    // next piece.
    void Convert(std::string_view bytes, std::string& out);
    // Ends the text: bytes still waiting are converted as they stand.
    void Finish(std::string& out);
    // For a code page of one byte a character: the UTF-8 of bytes in buffer, whose size only grows
    // (so that its bytes are not cleared for each line), as a view that lasts until buffer changes.
    // Nothing for other code pages.
    std::optional<std::string_view> ConvertSingleBytes(std::string_view bytes, std::string& buffer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Each byte of a single-byte code page as form writes its character (none: its UTF-8), so that text
// converts and takes its form by table lookup; nothing for other code pages. The second throws
// Error for a code page the platform does not know. form may be a character form or forms one
// after the other.
using TableForm = std::function<void(std::string_view utf8, std::string& out)>;
std::optional<SingleByteTable> FormedSingleByteTable(CodePageDecoder& decoder, const TableForm& form);
std::optional<SingleByteTable> FormedSingleByteTable(unsigned codePage, const TableForm& form);

// The whole text at once.
std::string AnsiToUtf8(std::string_view bytes, unsigned codePage);
