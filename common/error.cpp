/*
 * Keeps an ASCII copy for what(), where other characters except newline become '?'.
 */
#include "common/error.h"

Error::Error(std::wstring message) : message_(std::move(message))
{
    narrow_.reserve(message_.size());
    for (wchar_t c : message_)
        narrow_ += (c >= 0x20 && c < 0x7F) || c == L'\n' ? static_cast<char>(c) : '?';
}
