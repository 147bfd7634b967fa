/*
 * Implements the report cipher on top of the single-block AES of report/crypto.h.
 * CipherState::Initialise turns the key text into an AES key and sets the vector. From then on,
 * chain_ carries the chaining value from block to block and from call to call. Encipher runs CBC
 * over whole blocks and then the tail; Decipher does the same through DecipherBlocks and
 * DecipherTail, which DecipherStream also calls piece by piece. Blocks must therefore come in
 * order, with the tail last.
 */
#include "report/cipher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/error.h"
#include "report/cipher_state.h"
#include "report/crypto.h"

namespace {

constexpr std::size_t kMaxKeySize = 32;

// Wipes a derived secret when the scope ends, on every path.
class WipeOnExit {
public:
    explicit WipeOnExit(std::string& secret) : secret_(secret) {}
    ~WipeOnExit() { WipeSecret(secret_.data(), secret_.size()); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::string& secret_;
};

// Each byte gives two digits, e.g. the byte 0x0A gives "0A" through ByteToHex's padding.
std::string ToHex(const std::string& digest)
{
    std::string hex;
    hex.reserve(digest.size() * 2);
    for (char byte : digest)
        hex += ByteToHex(static_cast<unsigned char>(byte), 2);
    return hex;
}

std::string DigestKey(std::string digest, bool asHex)
{
    if (!asHex)
        return digest;
    // Only the hex path wipes the raw digest, since there the result is a new string; the raw path
    // returns the digest itself.
    WipeOnExit wipe(digest);
    return ToHex(digest);
}

// Eight bytes at a time: reading a large report spends a good part of its time here.
void XorBlock(unsigned char* block, const unsigned char* with)
{
    // Each 16-byte block is handled as two 8-byte words; memcpy keeps the loads free of alignment
    // and aliasing limits.
    for (std::size_t i = 0; i < kAesBlockSize; i += sizeof(std::uint64_t)) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, block + i, sizeof a);
        std::memcpy(&b, with + i, sizeof b);
        a ^= b;
        std::memcpy(block + i, &a, sizeof a);
    }
}

}  // namespace

std::string DigestKeyMD5(std::string_view keyText, bool asHex)
{
    return DigestKey(Md5Digest(keyText), asHex);
}

std::string DigestKeySHA1(std::string_view keyText, bool asHex)
{
    return DigestKey(Sha1Digest(keyText), asHex);
}

std::string ByteToHex(unsigned char value, int width)
{
    std::string text;
    // Digits are found from the least significant up and each is put in front: 171 gives "B", then
    // "AB".
    for (unsigned v = value; v != 0; v /= 16)
        text.insert(text.begin(), "0123456789ABCDEF"[v % 16]);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

void CipherState::Initialise(std::string_view keyText, std::string_view iv, std::string_view digestName)
{
    Wipe();
    std::string key = digestName == "MD5"    ? DigestKeyMD5(keyText, false)
                      : digestName == "SHA1" ? DigestKeySHA1(keyText, false)
                                             : std::string(keyText);
    WipeOnExit wipeKey(key);
    if (key.empty() || key.size() > kMaxKeySize)
        throw Error(L"Invalid key size");

    // No 160-bit AES exists: a SHA-1 key is zero-padded to AES-192, a short raw key to AES-128.
    std::string padded(kMaxKeySize, '\0');
    WipeOnExit wipePadded(padded);
    std::memcpy(padded.data(), key.data(), key.size());
    // For example, a 20-byte SHA-1 key gives 24 (AES-192, four zero bytes added), an MD5 key gives
    // 16, and a 5-byte raw key gives 16 (AES-128).
    std::size_t aesKeySize = key.size() <= 16 ? 16 : key.size() <= 24 ? 24 : 32;
    aes_.emplace(std::string_view(padded.data(), aesKeySize));

    if (!iv.empty()) {
        if (iv.size() < kAesBlockSize)
            throw Error(L"Initial vector shorter than 16 bytes");
        std::memcpy(iv_.data(), iv.data(), kAesBlockSize);
    } else {
        // With an empty vector, the key's enciphered zero block becomes the vector, so the same
        // key always gives the same vector.
        Block zero{};
        aes_->EncryptBlock(zero.data(), iv_.data());
    }
    chain_ = iv_;
    initialised_ = true;
}

void CipherState::CheckInitialised() const
{
    if (!initialised_)
        throw Error(L"Cipher not initialized");
}

std::string CipherState::Encipher(std::string_view plain)
{
    CheckInitialised();
    std::string out(plain.size(), '\0');
    // This is the whole-block part: e.g. 37 bytes give 32 here and a tail of 5.
    std::size_t whole = plain.size() / kAesBlockSize * kAesBlockSize;
    Block block;
    for (std::size_t at = 0; at < whole; at += kAesBlockSize) {
        for (std::size_t i = 0; i < kAesBlockSize; ++i)
            block[i] = static_cast<unsigned char>(plain[at + i]) ^ chain_[i];
        // Enciphering into chain_ makes each cipher block the chaining value for the next block.
        aes_->EncryptBlock(block.data(), chain_.data());
        std::memcpy(out.data() + at, chain_.data(), kAesBlockSize);
    }
    EncipherTail(plain.data() + whole, out.data() + whole, plain.size() - whole);
    WipeSecret(block.data(), block.size());
    return out;
}

std::string CipherState::Decipher(std::string_view cipher)
{
    std::string out(cipher.size(), '\0');
    std::size_t whole = cipher.size() / kAesBlockSize * kAesBlockSize;
    DecipherBlocks(cipher.data(), out.data(), whole);
    DecipherTail(cipher.data() + whole, out.data() + whole, cipher.size() - whole);
    return out;
}

// CBC reading: every block deciphered on its own, many at a time (the library pipelines them),
// then each joined to the cipher block before it.
void CipherState::DecipherBlocks(const char* in, char* out, std::size_t length)
{
    CheckInitialised();
    const auto* cipher = reinterpret_cast<const unsigned char*>(in);
    auto* plain = reinterpret_cast<unsigned char*>(out);
    for (std::size_t done = 0; done < length;) {
        std::size_t blocks = std::min((length - done) / kAesBlockSize, kAesMaxBlocksPerCall);
        aes_->DecryptBlocks(cipher + done, plain + done, blocks);
        // The first block of a batch is joined with the chaining value, and each later block with
        // the cipher block before it, read from in; this is why in and out must not overlap.
        const unsigned char* previous = chain_.data();
        for (std::size_t at = done; at < done + blocks * kAesBlockSize; at += kAesBlockSize) {
            XorBlock(plain + at, previous);
            previous = cipher + at;
        }
        done += blocks * kAesBlockSize;
        // The batch's last cipher block becomes the chaining value for the next batch or the next
        // call.
        std::memcpy(chain_.data(), cipher + done - kAesBlockSize, kAesBlockSize);
    }
}

void CipherState::DecipherTail(const char* in, char* out, std::size_t length)
{
    CheckInitialised();
    EncipherTail(in, out, length);
}

// The tail is the same in both directions: the chaining value enciphered once more (forward, even
// when reading back) gives a key stream for the last bytes.
void CipherState::EncipherTail(const char* in, char* out, std::size_t length)
{
    // A length that is a multiple of 16 has no tail and leaves chain_ untouched.
    if (length == 0)
        return;
    // chain_ is replaced by its own encipherment, so after a tail it no longer holds the last
    // cipher block and no further blocks can follow.
    aes_->EncryptBlock(chain_.data(), chain_.data());
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(in[i]) ^ chain_[i]);
}

void CipherState::Wipe() noexcept
{
    aes_.reset();
    iv_.fill(0xFF);
    chain_.fill(0xFF);
    initialised_ = false;
}

std::string DecryptReport(std::string_view cipher, std::string_view keyText, std::string_view iv,
                          std::string_view digestName)
{
    // A fresh state is made for each call and wiped by its destructor on return or throw.
    CipherState state;
    state.Initialise(keyText, iv, digestName);
    return state.Decipher(cipher);
}
