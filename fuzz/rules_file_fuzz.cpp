// Target 3: any text as a rules file, compiled and matched against the fixed report. A file the
// check accepts is accepted by a run too, and the findings it gives come out as every output's do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_reader.h"
#include "fuzz/output_checks.h"
#include "reader/base/exit_status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string rules = ScratchFile("rules.toml", std::string(reinterpret_cast<const char*>(data), size));
    static const std::string report = ScratchFile("fixed.log", Enciphered(FixedReportText()));

    const ReaderRun check = RunDorvexRead({"--check-rules", rules});
    Require(check.status == kReaderOk || check.status == kReaderBadRules, "--check-rules ended otherwise", check.err);
    CheckVisibleText(check.out, "--check-rules");
    const ReaderRun findings = RunDorvexRead({"--findings", "--rules", rules, report});
    Require((check.status == kReaderOk) == (findings.status != kReaderBadRules),
            "--check-rules and a run disagree on the rules file", findings.err);
    if (findings.status == kReaderBadRules) {
        Require(findings.out.empty(), "a refused rules file still gave output", findings.out.substr(0, 200));
        return 0;
    }
    CheckVisibleText(findings.out, "--findings");
    CheckJsonLines(RunDorvexRead({"--json", "--rules", rules, report}).out, JsonOutput::kReport);
    CheckPage(RunDorvexRead({"--html", "--rules", rules, report}).out);
    return 0;
}
