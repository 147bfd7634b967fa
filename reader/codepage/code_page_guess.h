#pragma once
#include <string_view>

// The ANSI code page of the machine that wrote a report, told from the header's language line.
// Windows writes the language name in its own display language and the line in its ANSI code page,
// so a Russian Windows may write "Русский (Россия)" as cp1251 bytes: the line's bytes are decoded
// as each candidate code page would and matched against the English and native names of that code
// page's languages.
struct CodePageGuess {
    unsigned codePage = 1252;
    bool recognised = false;  // false: no language matched, the western default applies
};

// languageBytes: the line's text after "MS Windows language = ", as raw report bytes.
CodePageGuess GuessCodePage(std::string_view languageBytes);
