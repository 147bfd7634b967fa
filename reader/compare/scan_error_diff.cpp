#include "reader/compare/scan_error_diff.h"

#include <cstdint>

#include "reader/compare/read_back_lines.h"

namespace {

// The nth error line (from 1), read back.
ReadLine ErrorLines(const ParsedReport& report)
{
    return ReadBackLines(report, [&report](std::size_t nth) { return report.errors[nth - 1]; });
}

std::vector<std::uint64_t> ErrorLineHashes(const ParsedReport& report, LineHasher hash)
{
    std::vector<std::uint64_t> hashes;
    hashes.reserve(report.errors.size());
    ReadNumberedLines(report, report.errors, [&](std::size_t, std::string_view line) { hashes.push_back(hash(line)); });
    return hashes;
}

}  // namespace

void DiffScanErrors(const ParsedReport& before, const ParsedReport& after, LineHasher hash, const TakeChange& take)
{
    // A report against itself has the same lines; reading one report at two places in turn would
    // start it again for each line.
    if (&before == &after)
        return;
    const std::vector<LineRun> runs = HashDiff(ErrorLineHashes(before, hash), ErrorLineHashes(after, hash));
    WalkLineDiff(runs, before.errors.size(), ErrorLines(before), after.errors.size(), ErrorLines(after),
                 [&](LineChange::Kind kind, std::size_t, std::string_view text) {
                     take({"scan-errors", kind == LineChange::Kind::kRemoved ? "removed" : "added", std::string(text),
                           std::nullopt, std::nullopt});
                 });
}
