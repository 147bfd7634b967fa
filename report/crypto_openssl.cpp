/*
 * Supplies the AES block and digest primitives through OpenSSL's EVP interface. An AesBlockCipher
 * holds one ECB context per direction, made without padding, and each block call is a single
 * EVP_CipherUpdate. Each digest uses a fresh context. Any failing call throws an Error built from
 * the first queued OpenSSL error.
 */
#include "report/crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <string>

#include "common/error.h"

namespace {

[[noreturn]] void ThrowOpenSslError(const char* step)
{
    // The oldest queued error is reported and the queue is cleared, so a later failure does not
    // report this one again.
    unsigned long code = ::ERR_get_error();
    char text[256] = "no detail";
    if (code != 0)
        ::ERR_error_string_n(code, text, sizeof text);
    ::ERR_clear_error();
    std::string message = std::string("OpenSSL ") + step + " failed: " + text;
    throw Error(std::wstring(message.begin(), message.end()));
}

struct CipherContextFree {
    // EVP_CIPHER_CTX_free cleanses the expanded key before releasing it.
    void operator()(EVP_CIPHER_CTX* context) const { ::EVP_CIPHER_CTX_free(context); }
};
using UniqueCipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { ::EVP_MD_CTX_free(context); }
};
using UniqueDigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

const EVP_CIPHER* EcbCipherFor(std::size_t keySize)
{
    switch (keySize) {
    case 16: return ::EVP_aes_128_ecb();
    case 24: return ::EVP_aes_192_ecb();
    case 32: return ::EVP_aes_256_ecb();
    // Any other key size is refused before a context exists.
    default: throw Error(L"Invalid key size");
    }
}

UniqueCipherContext MakeContext(std::string_view key, bool encrypt)
{
    UniqueCipherContext context(::EVP_CIPHER_CTX_new());
    if (!context)
        ThrowOpenSslError("EVP_CIPHER_CTX_new");
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    // ECB takes no vector; the last argument picks the direction.
    if (::EVP_CipherInit_ex(context.get(), EcbCipherFor(key.size()), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        ThrowOpenSslError("EVP_CipherInit_ex");
    ::EVP_CIPHER_CTX_set_padding(context.get(), 0);
    return context;
}

void RunBlock(EVP_CIPHER_CTX* context, const unsigned char* in, unsigned char* out)
{
    unsigned char result[kAesBlockSize];
    // The result goes to a local block first, so in and out may be the same buffer.
    int length = 0;
    if (::EVP_CipherUpdate(context, result, &length, in, static_cast<int>(kAesBlockSize)) != 1 ||
        length != static_cast<int>(kAesBlockSize))
        ThrowOpenSslError("EVP_CipherUpdate");
    std::copy(result, result + kAesBlockSize, out);
    ::OPENSSL_cleanse(result, sizeof result);
}

std::string Digest(const EVP_MD* type, std::string_view data)
{
    UniqueDigestContext context(::EVP_MD_CTX_new());
    if (!context)
        ThrowOpenSslError("EVP_MD_CTX_new");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (::EVP_DigestInit_ex(context.get(), type, nullptr) != 1 ||
        ::EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1 ||
        ::EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        ThrowOpenSslError("digest");
    // length is the digest's own size: 16 for MD5, 20 for SHA-1.
    std::string result(reinterpret_cast<const char*>(digest), length);
    ::OPENSSL_cleanse(digest, sizeof digest);
    return result;
}

}  // namespace

// ECB over exactly one block is the bare block cipher; one context per direction, since OpenSSL
// expands the key differently for each.
struct AesBlockCipher::Impl {
    UniqueCipherContext encrypt;
    UniqueCipherContext decrypt;
};

AesBlockCipher::AesBlockCipher(std::string_view key)
    : impl_(new Impl{MakeContext(key, true), MakeContext(key, false)})
{
}

AesBlockCipher::~AesBlockCipher() = default;

void AesBlockCipher::EncryptBlock(const unsigned char* in, unsigned char* out) const
{
    RunBlock(impl_->encrypt.get(), in, out);
}

void AesBlockCipher::DecryptBlock(const unsigned char* in, unsigned char* out) const
{
    RunBlock(impl_->decrypt.get(), in, out);
}

void AesBlockCipher::DecryptBlocks(const unsigned char* in, unsigned char* out, std::size_t count) const
{
    int length = 0;
    // At most kAesMaxBlocksPerCall blocks, 1,048,576 bytes, which fits the int that OpenSSL counts
    // in.
    int size = static_cast<int>(count * kAesBlockSize);
    // With padding off, every whole block comes out at once, so any length short of size counts as
    // a failure.
    if (::EVP_CipherUpdate(impl_->decrypt.get(), out, &length, in, size) != 1 || length != size)
        ThrowOpenSslError("EVP_CipherUpdate");
}

std::string Sha1Digest(std::string_view data)
{
    return Digest(::EVP_sha1(), data);
}

std::string Md5Digest(std::string_view data)
{
    return Digest(::EVP_md5(), data);
}

void WipeSecret(void* data, std::size_t size)
{
    ::OPENSSL_cleanse(data, size);
}
