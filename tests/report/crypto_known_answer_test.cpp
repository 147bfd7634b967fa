/*
 * Holds the AES block cipher, SHA-1 and MD5 to the standard results. The cipher is tested in both
 * directions, on reused key objects, in place, and against key sizes it must refuse. Two small
 * helpers turn the pointer-based block calls into string-to-string calls. Each result is compared
 * as hex.
 */
#include <gtest/gtest.h>

#include "report/crypto.h"
#include "report/hex.h"

// The published answers, run against whichever backend this build uses (CNG on Windows, OpenSSL
// natively), so both builds are held to the same standard results.

namespace {

// A trace name, the key as hex, and the expected ciphertext as hex of the shared plaintext block.
struct AesCase {
    const char* name;
    const char* key;
    const char* cipher;
};

// FIPS-197 appendix C: plaintext 00112233445566778899aabbccddeeff.
const AesCase kAesCases[] = {
    {"AES-128", "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "8ea2b7ca516745bfeafc49904b496089"},
};

// `block` must hold at least `kAesBlockSize` bytes, since `EncryptBlock` reads that many from its
// data. The output is one block.
std::string Encrypt(const AesBlockCipher& aes, const std::string& block)
{
    std::string out(kAesBlockSize, '\0');
    aes.EncryptBlock(reinterpret_cast<const unsigned char*>(block.data()), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

// The inverse of `Encrypt`, with the same size precondition on `block`.
std::string Decrypt(const AesBlockCipher& aes, const std::string& block)
{
    std::string out(kAesBlockSize, '\0');
    aes.DecryptBlock(reinterpret_cast<const unsigned char*>(block.data()), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

}  // namespace

TEST(CryptoBackend, AesBlockGivesFips197Answers)
{
    const std::string plain = FromHex("00112233445566778899aabbccddeeff");
    for (const AesCase& c : kAesCases) {
        SCOPED_TRACE(c.name);
        // A key of 32, 48 or 64 hex digits becomes 16, 24 or 32 bytes, which picks AES-128, -192
        // or -256.
        AesBlockCipher aes(FromHex(c.key));
        EXPECT_EQ(ToHex(Encrypt(aes, plain)), c.cipher);
        EXPECT_EQ(ToHex(Decrypt(aes, FromHex(c.cipher))), ToHex(plain));
        // One key object serves many blocks: the second use must not depend on the first.
        EXPECT_EQ(ToHex(Encrypt(aes, plain)), c.cipher);
    }
}

TEST(CryptoBackend, AesBlockWorksInPlace)
{
    AesBlockCipher aes(FromHex(kAesCases[1].key));
    std::string block = FromHex("00112233445566778899aabbccddeeff");
    auto* bytes = reinterpret_cast<unsigned char*>(block.data());
    // The same pointer is input and output, so the backend must tolerate full overlap.
    aes.EncryptBlock(bytes, bytes);
    EXPECT_EQ(ToHex(block), kAesCases[1].cipher);
    aes.DecryptBlock(bytes, bytes);
    EXPECT_EQ(ToHex(block), "00112233445566778899aabbccddeeff");
}

TEST(CryptoBackend, AesRejectsKeysThatAreNoAesSize)
{
    // The sizes sit around the valid ones: zero, below and above 16, 20 between 16 and 24, and 33
    // past 32.
    for (std::size_t size : {0u, 1u, 15u, 17u, 20u, 33u}) {
        SCOPED_TRACE(size);
        // The temporary exists only to see whether its constructor throws.
        EXPECT_ANY_THROW(AesBlockCipher(std::string(size, 'k')));
    }
}

TEST(CryptoBackend, DigestsGiveFips180AndRfc1321Answers)
{
    struct Case {
        const char* input;
        const char* sha1;
        const char* md5;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d", "900150983cd24fb0d6963f7d28e17f72"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "8215ef0796a20bcaaae116d3876c664a"},
        {"message digest", "c12252ceda8be8994d5fa0290a47231c1d16aae3", "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ToHex(Sha1Digest(c.input)), c.sha1);
        EXPECT_EQ(ToHex(Md5Digest(c.input)), c.md5);
    }
}

TEST(CryptoBackend, DigestsReadEmbeddedZeroBytes)
{
    // The key text's bytes are read with their own length, never up to a terminating zero.
    EXPECT_NE(Sha1Digest(std::string("a\0b", 3)), Sha1Digest("a"));
    // `std::string("a\0b", 3)` holds three bytes, while `"a"` stops at its zero. A digest that
    // read up to the first zero would hash both as "a" and make them equal.
    EXPECT_NE(Md5Digest(std::string("a\0b", 3)), Md5Digest("a"));
}
