/*
 * Hashes a report with OpenSSL's SHA-256: the stream that ReportFile's Reading gives is fed to the
 * digest in 64 KiB chunks, then the digest is written as two lower-case hex digits per byte. Check
 * turns any library call that does not return 1 into a ReaderFailure.
 */
#include "reader/store/report_identity.h"

#include <openssl/evp.h>

#include <istream>
#include <memory>

#include "reader/base/reader_failure.h"
#include "reader/decipher/report_file.h"

namespace {

struct DigestDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

void Check(int ok)
{
    if (ok != 1)
        throw ReaderFailure{kReaderFailure, "the cryptography library cannot compute SHA-256"};
}

}  // namespace

std::string ReportIdentity(const std::string& file)
{
    const ReportFile report(file);
    const std::unique_ptr<std::istream> reading = report.Reading();
    std::istream& in = *reading;
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context(EVP_MD_CTX_new());
    Check(context != nullptr);
    Check(EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr));
    char buffer[64 * 1024];
    // A short last chunk fails the read but still has a nonzero gcount, so it is hashed too; a
    // read that gets nothing ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        Check(EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount())));
    // End of file also sets failbit, so only bad marks a real read error.
    if (in.bad())
        throw ReaderFailure{kReaderReportFile, "\"" + file + "\" cannot be read"};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    Check(EVP_DigestFinal_ex(context.get(), digest, &length));
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        hex += "0123456789abcdef"[digest[i] >> 4];
        hex += "0123456789abcdef"[digest[i] & 0xF];
    }
    return hex;
}
