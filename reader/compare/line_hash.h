#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// A line's 64-bit hash fed in pieces of any size, the same whichever way the line is divided: a line
// as long as the report is hashed as it is read, never gathered. Eight bytes at a time; a hash
// decides nothing on its own (lines can be made to share one), it only finds lines to compare.
class LinePieceHash {
public:
    void Add(std::string_view bytes)
    {
        length_ += bytes.size();
        if (held_ > 0) {
            const std::size_t take = std::min(bytes.size(), sizeof word_ - held_);
            std::memcpy(word_ + held_, bytes.data(), take);
            held_ += take;
            bytes.remove_prefix(take);
            if (held_ < sizeof word_)
                return;
            Mix(Word(word_));
            held_ = 0;
        }
        for (; bytes.size() >= sizeof word_; bytes.remove_prefix(sizeof word_))
            Mix(Word(bytes.data()));
        std::memcpy(word_, bytes.data(), bytes.size());
        held_ = bytes.size();
    }

    std::uint64_t Value() const
    {
        char tail[sizeof word_] = {};
        std::memcpy(tail, word_, held_);
        std::uint64_t x = Mixed(state_, Word(tail)) ^ length_;
        // splitmix64's finaliser, so that the low bits spread too.
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

private:
    static std::uint64_t Word(const char* bytes)
    {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    static std::uint64_t Mixed(std::uint64_t state, std::uint64_t word)
    {
        state ^= word * 0x9E3779B97F4A7C15ull;
        state = (state << 31) | (state >> 33);
        return state * 0xC2B2AE3D27D4EB4Full;
    }
    void Mix(std::uint64_t word) { state_ = Mixed(state_, word); }

    std::uint64_t state_ = 0x243F6A8885A308D3ull;
    std::uint64_t length_ = 0;
    char word_[8] = {};
    std::size_t held_ = 0;
};
