// Target 4: any bytes as a key file, for the fixed report. The key is taken or refused with the
// statuses the README lists, and no message shows what the file holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_reader.h"
#include "fuzz/output_checks.h"
#include "reader/base/exit_status.h"

namespace {

bool LooksLikeKey(std::string_view text)
{
    return text.find_first_not_of("0123456789ABCDEFabcdef-") == std::string_view::npos &&
           text.find_first_of("0123456789ABCDEFabcdef") != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string keyFile = ScratchFile("key.txt", bytes);
    static const std::string report = ScratchFile("fixed.log", Enciphered(FixedReportText()));

    const ReaderRun run = RunDorvexRead({"--key-file", keyFile, report});
    const int status = run.status;
    Require(status == kReaderOk || status == kReaderNotAReport || status == kReaderNoKey || status == kReaderBadKey,
            "a key file ended with a status the README does not give it", std::to_string(status));
    // Only the fixed report's own key deciphers it.
    Require(status != kReaderOk || run.out == FixedReportText(), "a key file's key gave other text", run.err);
    Require(status == kReaderOk || run.out.empty(), "a refused key still gave output", run.out.substr(0, 200));
    // Nothing of the GUID form (36 hexadecimal digits and dashes) that the file holds is shown: a
    // message may well quote the reader's own words back, which a file can hold too.
    for (std::size_t at = 0; at + 36 <= bytes.size(); ++at)
        if (LooksLikeKey(std::string_view(bytes).substr(at, 36)))
            Require(run.err.find(bytes.substr(at, 36)) == std::string::npos, "a message shows the key", run.err);
    const ReaderRun json = RunDorvexRead({"--json", "--key-file", keyFile, report});
    CheckJsonLines(json.out, JsonOutput::kReport);
    return 0;
}
