// Target 1: a report's plain text, enciphered as Dorvex.exe enciphers it, through every triage
// output with the sample rules: the findings, the JSON, the page, the text compared with itself
// and with the fixed report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_reader.h"
#include "fuzz/output_checks.h"

namespace {

const std::string kRules = DORVEX_SAMPLE_RULES;

ReaderRun Triage(const std::vector<std::string>& options)
{
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--rules", kRules});
    return RunDorvexRead(args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string plain(reinterpret_cast<const char*>(data), size);
    const std::string report = ScratchFile("report.log", Enciphered(plain));
    static const std::string fixed = ScratchFile("fixed.log", Enciphered(FixedReportText()));

    CheckVisibleText(RunDorvexRead({report}).out, "text");
    CheckVisibleText(Triage({"--findings", report}).out, "--findings");
    const ReaderRun json = Triage({"--json", report});
    CheckJsonLines(json.out, JsonOutput::kReport);
    const ReaderRun page = Triage({"--html", report});
    // A report that cannot be read gets no page, only a message.
    Require(page.status == json.status, "--html and --json end differently", std::to_string(page.status));
    if (!page.out.empty())
        CheckPage(page.out);

    const ReaderRun self = Triage({"--compare", "--json", report, report});
    for (const nlohmann::json& changes : CheckJsonLines(self.out, JsonOutput::kCompare))
        Require(changes["changes"].empty(), "a report compared with itself has changes", self.out.substr(0, 400));
    const ReaderRun selfText = Triage({"--compare", report, report});
    CheckVisibleText(selfText.out, "--compare");
    Require(selfText.out.empty() || selfText.out.find("No changes") != std::string::npos,
            "a report compared with itself has changes", selfText.out.substr(0, 400));
    CheckJsonLines(Triage({"--compare", "--json", fixed, report}).out, JsonOutput::kCompare);
    CheckVisibleText(Triage({"--compare", report, fixed}).out, "--compare");
    return 0;
}
