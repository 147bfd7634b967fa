/*
 * Makes values that both engines accept: each byte of malformed UTF-8, and each NUL, becomes
 * U+FFFD, and a size too large for a signed 64-bit number becomes NULL. WriteText first reads a
 * text through to learn its length. It keeps the text in memory only while it stays within
 * textHeldWhole_, then writes it with one UPDATE. A longer text goes to the engine's
 * WriteLongText, which reads it again and must see the same length.
 */
#include "reader/store/store_database.h"

#include <limits>

#include "reader/store/store_failure.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 character at text[at], or 0.
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // A NUL yields 0, so it is replaced like any malformed byte.
    if (lead >= 0x01 && lead < 0x80)
        return 1;
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above are never valid, so they yield 0; for example
    // "\xC3\xA9" yields 2.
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
    AppendStoreText(stored, text);
    return stored;
}

void AppendStoreText(std::string& stored, std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        if (std::size_t length = CharacterLength(text, at)) {
            stored.append(text.substr(at, length));
            at += length;
        } else {
            // Each bad byte gets its own replacement: a truncated "\xE2\x82" becomes two U+FFFD.
            stored.append(kReplacement);
            ++at;
        }
    }
}

StoreValue StoreFlag(bool flag)
{
    return std::int64_t{flag ? 1 : 0};
}

StoreValue StoreNumber(std::size_t number)
{
    // A size past the signed 64-bit maximum is stored as NULL rather than wrapping to a negative
    // number.
    if (number > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()))
        return std::monostate{};
    return static_cast<std::int64_t>(number);
}

void StoreDatabase::WriteText(const std::string& table, const std::string& column, std::int64_t rowId,
                              const TextReading& read)
{
    std::string held;
    std::size_t length = 0;
    bool whole = true;
    read([&](std::string_view piece) {
        length += piece.size();
        if (!whole)
            return;
        // Once the running total passes the bound, the held text is freed and only the length
        // keeps counting; with a 4 MiB bound, a 5 MiB text is read once here and once more in
        // WriteLongText.
        whole = held.size() + piece.size() <= textHeldWhole_;
        if (whole)
            held.append(piece);
        else
            std::string().swap(held);
    });
    // Whole means every piece fit within the bound, so held is the complete text.
    if (whole)
        Execute("UPDATE " + table + " SET " + column + " = $1 WHERE id = $2", {std::move(held), rowId});
    else
        WriteLongText(table, column, rowId, length, read);
}

void StoreDatabase::CheckLengthReadAgain(std::size_t first, std::size_t again) const
{
    // The report is read through the handle it was opened with, and deciphers the same each time.
    if (again != first)
        throw StoreFailure(Name(), "a text read again from the report came out " + std::to_string(again) +
                                       " bytes long instead of " + std::to_string(first));
}
