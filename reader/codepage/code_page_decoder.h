#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The platform's conversion from a Windows code page to UTF-8 (iconv natively, the Windows API in
// the Windows reader), beneath CodePageConverter.
class CodePageDecoder {
public:
    // Throws Error for a code page the platform does not know.
    explicit CodePageDecoder(unsigned codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // One byte's UTF-8, or nothing when the byte alone is no character of a single-byte code page.
    std::optional<std::string> DecodeAlone(char byte);
    // Appends the UTF-8 of the whole characters at the start of text to out and returns how many
    // bytes they took; an unfinished character at the end waits, unless final.
    std::size_t Convert(std::string_view text, std::string& out, bool final);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
