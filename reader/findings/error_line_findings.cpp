#include "reader/findings/error_line_findings.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "reader/base/ascii_text.h"
#include "reader/findings/keyed_evidence.h"
#include "report_format/report_lines.h"

namespace {

// The settings files stage reports its failure with its search pattern, which ends like this.
const std::string kSettingsPattern = std::string(kSettingsFilesPattern) + std::string(kScanErrorSeparator);

// The failure's message of a folder's or drive's error line: after its prefix, the folder (a
// Windows folder holds no ": ") and the separator. Empty for a line without one.
std::string_view MessageOf(std::string_view text)
{
    std::size_t from = 0;
    for (std::string_view prefix : {kScanFolderErrorPrefix, kScanDriveErrorPrefix})
        if (text.starts_with(prefix))
            from = prefix.size();
    const std::size_t at = text.find(kScanErrorSeparator, from);
    return at == std::string_view::npos ? std::string_view() : text.substr(at + kScanErrorSeparator.size());
}

// A library's file name without its folder, without case: the same library in many folders is one
// group.
std::string NameOf(std::string_view path)
{
    const std::size_t slash = path.find_last_of('\\');
    return AsciiUpper(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Error lines of a kind that makes a finding of each: each line's own finding while they are few,
// else one finding over them all with their lines grouped by key. Only the first few findings of
// their own are ever made.
class FindingPerLine {
public:
    void Add(std::size_t number, std::string_view key, const std::function<Finding()>& own)
    {
        if (lines_.size() < kSeparateFindingsMost)
            own_.push_back(own());
        lines_.Add(number, key);
    }

    void AddTo(std::vector<Finding>& findings, const std::function<Finding(std::size_t count)>& together,
               std::string groupedBy)
    {
        if (lines_.size() <= kSeparateFindingsMost) {
            for (Finding& finding : own_)
                findings.push_back(std::move(finding));
            return;
        }
        Finding finding = together(lines_.size());
        lines_.MoveInto(finding, std::move(groupedBy));
        findings.push_back(std::move(finding));
    }

private:
    std::vector<Finding> own_;
    KeyedEvidence lines_;
};

std::string Counted(std::size_t count, const char* one, const char* more)
{
    return std::to_string(count) + " " + (count == 1 ? one : more);
}

}  // namespace

void ErrorLineFindings(const ParsedReport& report, std::vector<Finding>& findings)
{
    KeyedEvidence scanErrors;
    FindingPerLine withoutVersion, settingsErrors;
    ReadNumberedLines(report, report.errors, [&](std::size_t number, std::string_view text) {
        if (std::optional<std::string_view> path = After(text, kNoFileVersionPrefix)) {
            withoutVersion.Add(number, NameOf(*path), [&] {
                return NewFinding(FindingCode::kComponentWithoutVersion,
                                  "The library " + std::string(*path) +
                                      " has no readable version information: it may be damaged or not the genuine "
                                      "component.",
                                  EvidenceLines{ReportLine{number, {}}}, AsciiUpper(*path));
            });
        } else if (std::size_t at = text.find(kSettingsPattern); at != std::string_view::npos) {
            const std::string_view message = text.substr(at + kSettingsPattern.size());
            settingsErrors.Add(number, message, [&] {
                return NewFinding(FindingCode::kSettingsFileError,
                                  "The settings files could not all be read: " + std::string(message) +
                                      ". The file named last in the settings files and those after it are missing "
                                      "from the report.",
                                  EvidenceLines{ReportLine{number, {}}});
            });
        } else {
            scanErrors.Add(number, MessageOf(text));
        }
    });
    withoutVersion.AddTo(
        findings,
        [](std::size_t count) {
            return NewFinding(FindingCode::kComponentWithoutVersion,
                              Counted(count, "library has", "libraries have") +
                                  " no readable version information: they may be damaged or not the genuine "
                                  "components.",
                              {});
        },
        "name");
    settingsErrors.AddTo(
        findings,
        [](std::size_t count) {
            return NewFinding(FindingCode::kSettingsFileError,
                              "The settings files could not all be read (" +
                                  Counted(count, "error line", "error lines") + "). The file named last in the settings files and those after it are missing "
                                  "from the report.",
                              {});
        },
        "message");
    if (!scanErrors.empty()) {
        Finding finding = NewFinding(FindingCode::kScanErrors,
                                     Counted(scanErrors.size(), "folder or drive", "folders or drives") +
                                         " could not be scanned completely: libraries and programs there may be "
                                         "missing from the lists.",
                                     {});
        scanErrors.MoveInto(finding, "message");
        findings.push_back(std::move(finding));
    }
}
