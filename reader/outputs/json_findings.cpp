#include "reader/outputs/json_findings.h"

#include <optional>
#include <string>

#include "reader/findings/evidence_quote.h"
#include "reader/outputs/json_streaming.h"
#include "reader/outputs/json_string.h"
#include "report_format/report_lines.h"

namespace {

// The lines of the drive scan's libraries and programs as an evidence line's JSON from its text on
// (,"text":"..."}), each distinct item's made once: a finding over a library found in a million places
// quotes its few distinct lines a million times. The parse split an item from its line exactly (its
// parts make the line again), so the line made of them is the report's own text, byte for byte.
class ScanLineStrings {
public:
    explicit ScanLineStrings(const ParsedReport& report)
        : report_(report), libraries_(report.libraries.KindCount()), programs_(report.programs.KindCount())
    {
    }

    // The text member of the line of that number; nullptr when it is no library or program of the
    // scan. Numbers asked in rising order cost no search while they stay in one run of lines.
    const std::string* TextMember(std::size_t number)
    {
        if (std::optional<std::uint32_t> kind = KindAt(report_.libraries, libraryLines_, number))
            return Made(libraries_[*kind], [&] {
                const LibraryList::Fields library = report_.libraries.Distinct(*kind);
                return LibraryFoundLine<char>(library[0], library[1], library[2]);
            });
        if (std::optional<std::uint32_t> kind = KindAt(report_.programs, programLines_, number))
            return Made(programs_[*kind], [&] {
                const ProgramList::Fields program = report_.programs.Distinct(*kind);
                return ProgramFoundLine<char>(program[0], program[1]);
            });
        return nullptr;
    }

    // Whether every evidence line of the finding that has a number is such a line.
    bool HoldsAll(const Finding& finding)
    {
        bool all = true;
        finding.lines.ForEachNumber(
            [&](std::size_t, std::size_t number) { all = all && (number == 0 || TextMember(number)); });
        return all;
    }

private:
    template <typename Items>
    static std::optional<std::uint32_t> KindAt(const Items& items, std::optional<NumberRuns::Span>& run,
                                               std::size_t number)
    {
        if (!run || !run->Holds(number))
            run = items.LinesHolding(number);
        return run ? std::optional<std::uint32_t>(items.KindAt(run->IndexOf(number))) : std::nullopt;
    }

    template <typename Line>
    static const std::string* Made(std::string& string, Line&& line)
    {
        if (string.empty()) {
            string = ",\"text\":\"";
            AppendJsonStringBody(line(), string);
            string += "\"}";
        }
        return &string;
    }

    const ParsedReport& report_;
    std::vector<std::string> libraries_;
    std::vector<std::string> programs_;
    std::optional<NumberRuns::Span> libraryLines_;  // the run of lines last looked in
    std::optional<NumberRuns::Span> programLines_;
};

}  // namespace

void WriteFindingsJson(std::ostream& out, const ParsedReport& report, const std::vector<Finding>& findings)
{
    ScanLineStrings scanLines(report);
    LineNumbers numbers;
    std::string buffer = ",\"findings\":[";
    auto string = [&](std::string_view text) {
        buffer += '"';
        AppendJsonStringBody(text, buffer);
        buffer += '"';
    };
    for (std::size_t f = 0; f < findings.size(); ++f) {
        const Finding& finding = findings[f];
        buffer += f ? ",{\"code\":" : "{\"code\":";
        string(finding.code);
        buffer += ",\"severity\":";
        string(SeverityName(finding.severity));
        buffer += ",\"message\":";
        string(finding.message);
        buffer += ",\"lines\":[";
        auto lineNumber = [&](std::size_t index, std::size_t number) {
            buffer += std::string_view(",{\"line\":").substr(index ? 0 : 1);
            numbers.Append(number, buffer);
        };
        auto textMember = [&](std::string_view text) {
            buffer += ",\"text\":\"";
            AppendJsonStringBody(text, buffer);
            buffer += "\"}";
        };
        if (scanLines.HoldsAll(finding)) {
            finding.lines.ForEachNumber([&](std::size_t i, std::size_t number) {
                lineNumber(i, number);
                if (number != 0)
                    buffer += *scanLines.TextMember(number);
                else
                    textMember(finding.lines[i].text);
                FlushWhenFull(out, buffer);
            });
        } else {
            VisitEvidenceTexts(finding, report.lines.get(), [&](std::size_t index, const ReportLineView& line) {
                lineNumber(index, line.number);
                textMember(line.text);
                FlushWhenFull(out, buffer);
            });
        }
        buffer += "],\"link\":";
        if (finding.link.empty())
            buffer += "null";
        else
            string(finding.link);
        buffer += '}';
    }
    buffer += ']';
    out << buffer;
}

