#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "report/crypto.h"

// One call's cipher state: created, initialised, used for one pass and wiped. Shared by the two
// directions of the report cipher.
class CipherState {
public:
    CipherState() = default;
    ~CipherState() { Wipe(); }
    CipherState(const CipherState&) = delete;
    CipherState& operator=(const CipherState&) = delete;

    void Initialise(std::string_view keyText, std::string_view iv, std::string_view digestName);
    std::string Encipher(std::string_view plain);
    std::string Decipher(std::string_view cipher);
    // The two steps of Decipher, for reading in pieces: whole blocks (length a multiple of 16; in
    // and out must not overlap), then the last, partial block by the tail rule.
    void DecipherBlocks(const char* in, char* out, std::size_t length);
    void DecipherTail(const char* in, char* out, std::size_t length);
    // Round keys zero (the AES key object wipes them), vector and chaining value all 0xFF, not
    // initialised.
    void Wipe() noexcept;

private:
    using Block = std::array<unsigned char, kAesBlockSize>;

    void CheckInitialised() const;
    void EncipherTail(const char* in, char* out, std::size_t length);

    std::optional<AesBlockCipher> aes_;
    Block iv_{};
    Block chain_{};
    bool initialised_ = false;
};
