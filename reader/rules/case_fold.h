#pragma once
#include <string>
#include <string_view>

// "Any case" in support's rules: names and values compared after Unicode's simple case folding,
// one character for one, beyond ASCII too (Cyrillic, Greek, accented Latin), and the same on every
// system and in every locale (the table is Unicode's, compiled in). Texts are UTF-8; a byte that
// begins no well-formed character stays as it is.

char32_t CaseFoldedChar(char32_t c);
std::string CaseFolded(std::string_view utf8);
void AppendCaseFolded(std::string_view utf8, std::string& out);
bool EqualIgnoringCase(std::string_view a, std::string_view b);
