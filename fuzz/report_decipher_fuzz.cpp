// Target 2: any bytes as an enciphered report, deciphered with the fixed key into the plain text
// and --raw: the streaming decipher must give exactly what the one-shot cipher gives (the tail
// rule keeps the length), and the text stays visible.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_reader.h"
#include "fuzz/output_checks.h"
#include "reader/base/exit_status.h"
#include "report/cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string cipher(reinterpret_cast<const char*>(data), size);
    const std::string report = ScratchFile("report.log", cipher);

    const ReaderRun raw = RunDorvexRead({"--raw", "--force", report});
    if (!cipher.empty()) {
        Require(raw.status == kReaderOk || raw.status == kReaderCutShort, "--raw --force refused bytes", raw.err);
        Require(raw.out == DecryptReport(cipher, kFuzzKey, "", "SHA1"),
                "--raw differs from the cipher's own deciphering", raw.err);
    }
    const ReaderRun text = RunDorvexRead({report});
    CheckVisibleText(text.out, "text");
    const ReaderRun forced = RunDorvexRead({"--force", report});
    CheckVisibleText(forced.out, "text (--force)");
    for (const char* codePage : {"932", "65001"})
        CheckVisibleText(RunDorvexRead({"--force", "--codepage", codePage, report}).out, "text (--codepage)");
    return 0;
}
