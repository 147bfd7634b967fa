#include <gtest/gtest.h>

#include <functional>

#include "common/error.h"
#include "report/cipher.h"
#include "report/crypto.h"
#include "report/hex.h"
#include "report/report_key_text.h"

namespace {

// A GUID of the same form as the report key, made up for the tests.
const std::string kKeyText = "6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F50";

std::string Xor(std::string_view a, std::string_view b)
{
    std::string out(a);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ b[i]);
    return out;
}

std::string Aes(const AesBlockCipher& aes, std::string_view block)
{
    std::string out(kAesBlockSize, '\0');
    aes.EncryptBlock(reinterpret_cast<const unsigned char*>(block.data()), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

// The rules of the saved file written out again, directly from the single-block primitive:
// vector = AES(zero block) unless given, CBC over whole blocks, and a tail XORed with the first
// bytes of AES(last chaining value).
std::string ModelEncipher(std::string_view plain, const std::string& aesKey, std::string_view iv = {})
{
    AesBlockCipher aes(aesKey);
    std::string chain = iv.empty() ? Aes(aes, std::string(16, '\0')) : std::string(iv.substr(0, 16));
    std::string out;
    std::size_t whole = plain.size() / 16;
    for (std::size_t i = 0; i < whole; ++i) {
        chain = Aes(aes, Xor(plain.substr(i * 16, 16), chain));
        out += chain;
    }
    if (plain.size() % 16 != 0)
        out += Xor(plain.substr(whole * 16), Aes(aes, chain));
    return out;
}

// Every byte value, zeros included, in an order that is not a simple run.
std::string SampleBytes(std::size_t length)
{
    std::string bytes(length, '\0');
    unsigned value = 7;
    for (char& c : bytes) {
        value = (value * 1103515245u + 12345u) & 0x7FFFFFFFu;
        c = static_cast<char>(value >> 16);
    }
    return bytes;
}

std::string PaddedKey(std::string key, std::size_t size)
{
    key.resize(size, '\0');
    return key;
}

std::wstring ErrorMessage(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return L"(no error)";
}

}  // namespace

// The 37-byte case is the one spelled out for support staff: two blocks and a 5-byte tail.
TEST(ReportCipher, LengthRoundTripAndTailRuleForEveryShapeOfInput)
{
    const std::string aesKey = PaddedKey(Sha1Digest(kKeyText), 24);
    for (std::size_t length : {0u, 1u, 10u, 15u, 16u, 17u, 32u, 37u, 3001u}) {
        SCOPED_TRACE(length);
        const std::string plain = SampleBytes(length);
        const std::string cipher = EncryptReport(plain, kKeyText, "", "SHA1");
        ASSERT_EQ(cipher.size(), length);
        EXPECT_EQ(ToHex(cipher), ToHex(ModelEncipher(plain, aesKey)));
        EXPECT_EQ(DecryptReport(cipher, kKeyText, "", "SHA1"), plain);
        EXPECT_EQ(EncryptReport(plain, kKeyText, "", "SHA1"), cipher);
    }
}

TEST(ReportCipher, InputShorterThanABlockIsXoredWithTheZeroBlockEncipheredTwice)
{
    AesBlockCipher aes(PaddedKey(Sha1Digest(kKeyText), 24));
    const std::string keyStream = Aes(aes, Aes(aes, std::string(16, '\0')));
    const std::string plain = "0123456789";
    EXPECT_EQ(ToHex(EncryptReport(plain, kKeyText, "", "SHA1")), ToHex(Xor(plain, keyStream)));
}

TEST(ReportCipher, EmptyKeyTextMeansTheProgramsKey)
{
    const std::string plain = SampleBytes(37);
    const std::string viaDefault = EncryptReport(plain, "", "", "SHA1");
    // Compared without printing: a failure must not show the key in the test log.
    EXPECT_TRUE(viaDefault == EncryptReport(plain, ReportKeyText(), "", "SHA1"));
    EXPECT_TRUE(DecryptReport(viaDefault, ReportKeyText(), "", "SHA1") == plain);
}

// Raw keys are zero-padded on the right to the next AES size; 0 and 33 bytes are refused.
TEST(ReportCipher, RawKeySizePicksTheAesVariant)
{
    struct Case {
        std::size_t keySize;
        std::size_t aesKeySize;
    };
    const Case cases[] = {{1, 16}, {16, 16}, {17, 24}, {20, 24}, {24, 24}, {25, 32}, {32, 32}};
    const std::string plain = SampleBytes(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keySize);
        const std::string key = SampleBytes(c.keySize + 3).substr(3);
        EXPECT_EQ(ToHex(EncryptReport(plain, key, "", "raw")), ToHex(ModelEncipher(plain, PaddedKey(key, c.aesKeySize))));
    }
}

TEST(ReportCipher, KeyOutsideOneTo32BytesIsInvalid)
{
    const std::string key33(33, 'k');
    EXPECT_EQ(ErrorMessage([&] { EncryptReport("data", key33, "", ""); }), L"Invalid key size");
    EXPECT_EQ(ErrorMessage([&] { DecryptReport("data", key33, "", ""); }), L"Invalid key size");
    EXPECT_EQ(ErrorMessage([&] { DecryptReport("data", "", "", ""); }), L"Invalid key size");
    // The key is checked even when there is nothing to encipher.
    EXPECT_EQ(ErrorMessage([&] { EncryptReport("", key33, "", ""); }), L"Invalid key size");
    // Without a key text the 36-character program key is used; raw, it is too long.
    EXPECT_EQ(ErrorMessage([&] { EncryptReport("data", "", "", "SHA-1"); }), L"Invalid key size");
}

// Only "MD5" and "SHA1", byte for byte, select a digest; any other spelling uses the text raw.
TEST(ReportCipher, DigestNameIsMatchedExactly)
{
    const std::string keyText = "0123456789abcdefghij";  // 20 bytes: valid raw, AES-192
    const std::string raw = PaddedKey(keyText, 24);
    struct Case {
        const char* digestName;
        std::string aesKey;
    };
    const Case cases[] = {
        {"SHA1", PaddedKey(Sha1Digest(keyText), 24)},
        {"MD5", Md5Digest(keyText)},
        {"sha1", raw},
        {"Sha1", raw},
        {"SHA-1", raw},
        {"SHA1 ", raw},
        {"md5", raw},
        {"SHA256", raw},
        {"", raw},
    };
    const std::string plain = SampleBytes(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digestName);
        EXPECT_EQ(ToHex(EncryptReport(plain, keyText, "", c.digestName)), ToHex(ModelEncipher(plain, c.aesKey)));
    }
    EXPECT_EQ(ErrorMessage([] { EncryptReport("data", "", "", "sha1"); }), L"Invalid key size");
}

TEST(ReportCipher, GivenVectorUsesItsFirst16Bytes)
{
    const std::string aesKey = PaddedKey(Sha1Digest(kKeyText), 24);
    const std::string plain = SampleBytes(37);
    const std::string iv = SampleBytes(40);
    for (std::size_t size : {16u, 17u, 32u}) {
        SCOPED_TRACE(size);
        const std::string cipher = EncryptReport(plain, kKeyText, iv.substr(0, size), "SHA1");
        EXPECT_EQ(ToHex(cipher), ToHex(ModelEncipher(plain, aesKey, iv.substr(0, 16))));
        EXPECT_EQ(DecryptReport(cipher, kKeyText, iv.substr(0, size), "SHA1"), plain);
    }
}

TEST(ReportCipher, VectorShorterThanABlockIsRefused)
{
    for (std::size_t size : {1u, 15u}) {
        SCOPED_TRACE(size);
        const std::string iv(size, 'v');
        EXPECT_EQ(ErrorMessage([&] { EncryptReport("data", kKeyText, iv, "SHA1"); }),
                  L"Initial vector shorter than 16 bytes");
        EXPECT_EQ(ErrorMessage([&] { DecryptReport("data", kKeyText, iv, "SHA1"); }),
                  L"Initial vector shorter than 16 bytes");
    }
}

TEST(ReportCipher, WrongKeyReadsBackWithoutErrorButNotThePlainText)
{
    const std::string plain = SampleBytes(37);
    const std::string cipher = EncryptReport(plain, kKeyText, "", "SHA1");
    const std::string wrong = DecryptReport(cipher, "6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F51", "", "SHA1");
    EXPECT_EQ(wrong.size(), plain.size());
    EXPECT_NE(wrong, plain);
}

TEST(ReportCipher, DigestKeyHelpersGiveRawOrUpperCaseHex)
{
    EXPECT_EQ(ToHex(DigestKeySHA1("abc", false)), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(DigestKeySHA1("abc", true), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(ToHex(DigestKeyMD5("abc", false)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(DigestKeyMD5("abc", true), "900150983CD24FB0D6963F7D28E17F72");
    // A digest byte below 16 keeps its leading zero in the hex form.
    EXPECT_EQ(DigestKeyMD5("", true), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(ReportCipher, ByteToHex)
{
    struct Case {
        unsigned char value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {0, 2, "00"}, {10, 2, "0A"}, {171, 2, "AB"}, {255, 2, "FF"}, {9, 2, "09"},
        {0, 0, ""},      // zero alone produces no digits
        {5, 0, "5"},     {16, 4, "0010"},
        {171, 1, "AB"},  // a text already longer than the width stays as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(ByteToHex(c.value, c.width), c.text);
    }
}
