#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The standard primitives the report cipher is built on, from the platform's cryptography library
// (Windows CNG in the Windows build, OpenSSL libcrypto in the native build). Only single blocks are
// enciphered here: chaining, the vector and the tail rule belong to the report cipher, so both
// builds share them and cannot drift apart.

inline constexpr std::size_t kAesBlockSize = 16;
// The most blocks one DecryptBlocks call takes (1 MB), within what both libraries count in.
inline constexpr std::size_t kAesMaxBlocksPerCall = 65536;

// One expanded AES key of 16, 24 or 32 bytes (AES-128, -192, -256). The round keys are wiped when
// the object ends.
class AesBlockCipher {
public:
    explicit AesBlockCipher(std::string_view key);
    ~AesBlockCipher();
    AesBlockCipher(const AesBlockCipher&) = delete;
    AesBlockCipher& operator=(const AesBlockCipher&) = delete;

    // One 16-byte block; in and out may be the same buffer.
    void EncryptBlock(const unsigned char* in, unsigned char* out) const;
    void DecryptBlock(const unsigned char* in, unsigned char* out) const;
    // Up to kAesMaxBlocksPerCall blocks at once, each on its own (no chaining), for reading large
    // reports quickly; in and out must not overlap.
    void DecryptBlocks(const unsigned char* in, unsigned char* out, std::size_t count) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Raw digests: 20 bytes of SHA-1, 16 bytes of MD5. The digest state is wiped after use.
std::string Sha1Digest(std::string_view data);
std::string Md5Digest(std::string_view data);

// Overwrites secret bytes with zeros in a way the compiler may not drop.
void WipeSecret(void* data, std::size_t size);
