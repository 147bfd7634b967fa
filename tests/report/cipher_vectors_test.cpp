#include <gtest/gtest.h>

#include <sstream>

#include "report/cipher.h"
#include "report/hex.h"

// Embedded at build time from cipher_vectors.txt, so the test needs no path to the source tree
// (which the Windows build's test, running under Wine, cannot reach).
#include "cipher_vectors.inc"

// Both builds check the same committed vectors: a report enciphered on Windows with CNG must read
// back with the OpenSSL reader, byte for byte.
TEST(ReportCipher, MatchesTheCommittedVectors)
{
    std::istringstream lines{std::string(kCipherVectors)};
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string key, digest, iv, plain, cipher;
        ASSERT_TRUE(fields >> key >> digest >> iv >> plain >> cipher) << line;
        SCOPED_TRACE(line);
        if (digest == "-")
            digest.clear();
        EXPECT_EQ(ToHex(EncryptReport(FromHex(plain), FromHex(key), FromHex(iv), digest)), ToHex(FromHex(cipher)));
        EXPECT_EQ(ToHex(DecryptReport(FromHex(cipher), FromHex(key), FromHex(iv), digest)), ToHex(FromHex(plain)));
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no vectors were embedded";
}
