#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

// A report's lines read again from the report by their numbers, as UTF-8 in its code page: the
// parsed report keeps where a text stands, not the text, and an output reads it back as it writes
// it (deciphering again costs far less than holding a report's text).
class ReportLineSource {
public:
    using Take = std::function<void(std::size_t number, std::string_view text)>;

    virtual ~ReportLineSource() = default;

    // Hands lines first to last (numbers from 1, both included) to take, in order. Reading goes on
    // from where the last call stopped when first lies after it, and starts again from the report's
    // beginning only when it does not.
    virtual void Read(std::size_t first, std::size_t last, const Take& take) const = 0;
    // The same with each line's bytes as the report holds them, in its code page, unconverted: two
    // texts of one code page with equal bytes are equal texts.
    virtual void ReadBytes(std::size_t first, std::size_t last, const Take& take) const = 0;
    // Ends the reading in progress, freeing what it holds; the next Read starts from the beginning.
    // For a reader that is done with the report while the next one starts from an earlier line.
    virtual void EndReading() const {}
};
