#include "reader/store/store_database.h"

#include <limits>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character at text[at], or 0.
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead >= 0x01 && lead < 0x80)
        return 1;
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char second = byte(at + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

}  // namespace

StoreValue StoreText(std::string_view text)
{
    std::string stored;
    stored.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (std::size_t length = CharacterLength(text, at)) {
            stored.append(text.substr(at, length));
            at += length;
        } else {
            stored.append(kReplacement);
            ++at;
        }
    }
    return stored;
}

StoreValue StoreFlag(bool flag)
{
    return std::int64_t{flag ? 1 : 0};
}

StoreValue StoreNumber(std::size_t number)
{
    if (number > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()))
        return std::monostate{};
    return static_cast<std::int64_t>(number);
}
