/*
 * Supplies the AES block and digest primitives through Windows CNG. The bcrypt functions are
 * looked up once at run time and reached through Bcrypt(), which throws while any of them is
 * missing. Algorithm, key and hash handles are held by UniqueHandle types whose traits close them
 * through the same table. CNG keeps key and hash state in buffers this code allocates, so Digest
 * and the Impl destructor destroy the handle first and then zero the buffer. Each status goes
 * through Check, which turns a failure into an Error naming the step.
 */
#include "report/crypto.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "common/error.h"
#include "win/system_library.h"
#include "win/unique_handle.h"

namespace {

// bcrypt.dll is not a KnownDLL: it is loaded from the system folder at run time, never imported.
struct BcryptFunctions {
    // decltype of the declared functions gives each pointer the exact signature, so a call with
    // wrong arguments fails to compile.
    decltype(&::BCryptOpenAlgorithmProvider) openAlgorithmProvider;
    decltype(&::BCryptCloseAlgorithmProvider) closeAlgorithmProvider;
    decltype(&::BCryptGetProperty) getProperty;
    decltype(&::BCryptSetProperty) setProperty;
    decltype(&::BCryptGenerateSymmetricKey) generateSymmetricKey;
    decltype(&::BCryptDestroyKey) destroyKey;
    decltype(&::BCryptEncrypt) encrypt;
    decltype(&::BCryptDecrypt) decrypt;
    decltype(&::BCryptCreateHash) createHash;
    decltype(&::BCryptHashData) hashData;
    decltype(&::BCryptFinishHash) finishHash;
    decltype(&::BCryptDestroyHash) destroyHash;

    bool complete() const
    {
        // All twelve functions are needed; a single missing one makes every Bcrypt() call throw.
        return openAlgorithmProvider && closeAlgorithmProvider && getProperty && setProperty &&
               generateSymmetricKey && destroyKey && encrypt && decrypt && createHash && hashData &&
               finishHash && destroyHash;
    }
};

BcryptFunctions LoadBcrypt()
{
    // The generic lambda takes the pointer type from the field it assigns.
    auto proc = [](const char* name, auto& target) {
        target = SystemProc<std::remove_reference_t<decltype(target)>>(L"bcrypt.dll", name);
    };
    BcryptFunctions f{};
    proc("BCryptOpenAlgorithmProvider", f.openAlgorithmProvider);
    proc("BCryptCloseAlgorithmProvider", f.closeAlgorithmProvider);
    proc("BCryptGetProperty", f.getProperty);
    proc("BCryptSetProperty", f.setProperty);
    proc("BCryptGenerateSymmetricKey", f.generateSymmetricKey);
    proc("BCryptDestroyKey", f.destroyKey);
    proc("BCryptEncrypt", f.encrypt);
    proc("BCryptDecrypt", f.decrypt);
    proc("BCryptCreateHash", f.createHash);
    proc("BCryptHashData", f.hashData);
    proc("BCryptFinishHash", f.finishHash);
    proc("BCryptDestroyHash", f.destroyHash);
    return f;
}

const BcryptFunctions& Bcrypt()
{
    // The functions are loaded once, on first use. The lookup result is kept, so a missing
    // function is reported again on each later call rather than looked up again.
    static const BcryptFunctions functions = LoadBcrypt();
    if (!functions.complete())
        throw Error(L"Windows cryptography (bcrypt.dll) is not available");
    return functions;
}

struct AlgorithmTraits {
    using pointer = BCRYPT_ALG_HANDLE;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { Bcrypt().closeAlgorithmProvider(h, 0); }
};
struct KeyTraits {
    using pointer = BCRYPT_KEY_HANDLE;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { Bcrypt().destroyKey(h); }
};
struct HashTraits {
    using pointer = BCRYPT_HASH_HANDLE;
    static pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept { Bcrypt().destroyHash(h); }
};
using UniqueAlgorithm = UniqueHandle<AlgorithmTraits>;
using UniqueKey = UniqueHandle<KeyTraits>;
using UniqueHash = UniqueHandle<HashTraits>;

void Check(NTSTATUS status, const wchar_t* step)
{
    if (BCRYPT_SUCCESS(status))
        return;
    wchar_t code[16];
    // The buffer has room for "0x", eight hex digits and the terminator.
    std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(status));
    throw Error(std::wstring(L"Windows cryptography: ") + step + L" failed with status " + code);
}

UniqueAlgorithm OpenAlgorithm(const wchar_t* name)
{
    UniqueAlgorithm algorithm;
    Check(Bcrypt().openAlgorithmProvider(algorithm.put(), name, nullptr, 0), L"BCryptOpenAlgorithmProvider");
    return algorithm;
}

// CNG keeps a key's or hash's state in a buffer the caller provides, so it can be wiped here.
std::vector<unsigned char> ObjectBuffer(BCRYPT_ALG_HANDLE algorithm)
{
    DWORD length = 0;
    ULONG got = 0;
    // BCRYPT_OBJECT_LENGTH is the size of the state buffer that the key or hash object needs.
    Check(Bcrypt().getProperty(algorithm, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof length,
                               &got, 0),
          L"BCryptGetProperty");
    return std::vector<unsigned char>(length);
}

std::string Digest(const wchar_t* algorithmName, ULONG digestSize, std::string_view data)
{
    UniqueAlgorithm algorithm = OpenAlgorithm(algorithmName);
    std::vector<unsigned char> state = ObjectBuffer(algorithm.get());
    UniqueHash hash;
    // This runs on every exit, a throw included: the hash is destroyed before its state buffer is
    // zeroed, because the object lives in that buffer.
    ScopeExit wipe([&] {
        hash.reset();
        ::SecureZeroMemory(state.data(), state.size());
    });
    Check(Bcrypt().createHash(algorithm.get(), hash.put(), state.data(), static_cast<ULONG>(state.size()), nullptr,
                              0, 0),
          L"BCryptCreateHash");
    // CNG takes a non-const pointer but does not write the input.
    auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(data.data()));
    Check(Bcrypt().hashData(hash.get(), bytes, static_cast<ULONG>(data.size()), 0), L"BCryptHashData");
    // digestSize must be the algorithm's own output length (16 or 20 from the callers), since
    // BCryptFinishHash takes exactly that length.
    std::string digest(digestSize, '\0');
    Check(Bcrypt().finishHash(hash.get(), reinterpret_cast<PUCHAR>(digest.data()), digestSize, 0),
          L"BCryptFinishHash");
    return digest;
}

// BCryptEncrypt and BCryptDecrypt take the same arguments. CNG wants a writable input: it gets a
// copy, wiped afterwards.
void TransformBlock(decltype(&::BCryptEncrypt) transform, const wchar_t* name, BCRYPT_KEY_HANDLE key,
                    const unsigned char* in, unsigned char* out)
{
    unsigned char block[kAesBlockSize];
    // Copying first also lets in and out be the same buffer.
    std::copy(in, in + kAesBlockSize, block);
    ULONG done = 0;
    // There is no vector and no flag: with ECB set on the algorithm, this is the bare block
    // cipher.
    Check(transform(key, block, kAesBlockSize, nullptr, nullptr, 0, out, kAesBlockSize, &done, 0), name);
    ::SecureZeroMemory(block, sizeof block);
}

}  // namespace

struct AesBlockCipher::Impl {
    UniqueAlgorithm algorithm;
    std::vector<unsigned char> keyObject;  // the round keys live here
    UniqueKey key;

    ~Impl()
    {
        // The key handle is destroyed before its object buffer is zeroed and freed; the algorithm,
        // declared first, is closed last.
        key.reset();
        ::SecureZeroMemory(keyObject.data(), keyObject.size());
    }
};

AesBlockCipher::AesBlockCipher(std::string_view key) : impl_(std::make_unique<Impl>())
{
    // Sizes other than AES's three are refused before any handle is opened.
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        throw Error(L"Invalid key size");
    impl_->algorithm = OpenAlgorithm(BCRYPT_AES_ALGORITHM);
    // The chaining belongs to the report cipher: CNG only enciphers single blocks.
    Check(Bcrypt().setProperty(impl_->algorithm.get(), BCRYPT_CHAINING_MODE,
                               reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB)),
                               sizeof(BCRYPT_CHAIN_MODE_ECB), 0),
          L"BCryptSetProperty");
    impl_->keyObject = ObjectBuffer(impl_->algorithm.get());
    auto* keyBytes = reinterpret_cast<PUCHAR>(const_cast<char*>(key.data()));
    Check(Bcrypt().generateSymmetricKey(impl_->algorithm.get(), impl_->key.put(), impl_->keyObject.data(),
                                        static_cast<ULONG>(impl_->keyObject.size()), keyBytes,
                                        static_cast<ULONG>(key.size()), 0),
          L"BCryptGenerateSymmetricKey");
}

AesBlockCipher::~AesBlockCipher() = default;

void AesBlockCipher::EncryptBlock(const unsigned char* in, unsigned char* out) const
{
    TransformBlock(Bcrypt().encrypt, L"BCryptEncrypt", impl_->key.get(), in, out);
}

void AesBlockCipher::DecryptBlock(const unsigned char* in, unsigned char* out) const
{
    TransformBlock(Bcrypt().decrypt, L"BCryptDecrypt", impl_->key.get(), in, out);
}

void AesBlockCipher::DecryptBlocks(const unsigned char* in, unsigned char* out, std::size_t count) const
{
    // CNG takes a non-const input but does not write it; cipher bytes are no secret, so unlike a
    // single block's they need no wiped copy.
    auto size = static_cast<ULONG>(count * kAesBlockSize);
    ULONG done = 0;
    // Under ECB, one call deciphers every block on its own.
    Check(Bcrypt().decrypt(impl_->key.get(), const_cast<unsigned char*>(in), size, nullptr, nullptr, 0, out, size,
                           &done, 0),
          L"BCryptDecrypt");
}

std::string Sha1Digest(std::string_view data)
{
    return Digest(BCRYPT_SHA1_ALGORITHM, 20, data);
}

std::string Md5Digest(std::string_view data)
{
    return Digest(BCRYPT_MD5_ALGORITHM, 16, data);
}

void WipeSecret(void* data, std::size_t size)
{
    ::SecureZeroMemory(data, size);
}
