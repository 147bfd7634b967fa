#include "reader/parse/error_block_parse.h"

#include <array>
#include <optional>
#include <string>

#include "reader/base/ascii_text.h"
#include "reader/parse/report_line_split.h"
#include "report_format/report_lines.h"

namespace {

// The section each step name stands for; the header step comes after every stage.
struct Step {
    std::string_view name;
    ReportSection section;
};
constexpr std::array<Step, 6> kSteps = {{
    {kStepCheckProgramVersions, ReportSection::kProducts},
    {kStepCheckWritePrivileges, ReportSection::kWriteTests},
    {kStepCheckVirtualStore, ReportSection::kVirtualStore},
    {kStepReadIniFiles, ReportSection::kSettingsFiles},
    {kStepScanDrives, ReportSection::kScan},
    {kStepAddHeader, ReportSection::kHeader},
}};

std::optional<ReportSection> StepSection(std::string_view name)
{
    for (const Step& step : kSteps)
        if (step.name == name)
            return step.section;
    return std::nullopt;
}

// The message ends with its own line end and two more: two empty lines before the stages.
constexpr std::size_t kBlockEmptyLines = 2;

const std::string kFirstHeading = HeadingLine<char>(kStepCheckProgramVersions);

// Adds part to the message held, as far as kHeldMessageBytes go, ending on a whole character.
void HoldMessagePart(RunError& error, std::string_view part)
{
    std::string& text = error.error.text;
    if (!error.errorWhole)
        return;
    if (text.size() + part.size() <= kHeldMessageBytes) {
        text.append(part);
        return;
    }
    std::size_t room = kHeldMessageBytes - text.size();
    while (room > 0 && (static_cast<unsigned char>(part[room]) & 0xC0) == 0x80)
        --room;  // not inside a character of several bytes
    text.append(part.substr(0, room));
    error.errorWhole = false;
}

}  // namespace

ErrorBlockParser::ErrorBlockParser(RunError& error, NumberRuns& unrecognised)
    : error_(error), unrecognised_(unrecognised)
{
}

// Only the line before the message is the step: one inside the message is its text.
void ErrorBlockParser::Line(const ReportLineView& line)
{
    std::optional<std::string_view> step = After(line.text, kErrorStepPrefix);
    if (step && !error_.step.number && !error_.error.number) {
        error_.step = {line.number, std::string(*step)};
        error_.stoppedIn = StepSection(*step);
    } else if (!MessageLine(line) && !line.text.empty()) {
        unrecognised_.push_back(line.number);
    }
}

// The message's first line or one that continues it. Empty lines are held until a line of text
// shows they are the message's own.
bool ErrorBlockParser::MessageLine(const ReportLineView& line)
{
    if (!error_.error.number) {
        std::optional<std::string_view> message = After(line.text, kErrorMessagePrefix);
        if (!message)
            return false;
        error_.error = {line.number, {}};
        error_.errorWhole = true;
        HoldMessagePart(error_, *message);
        error_.errorLastLine = line.number;
        return true;
    }
    if (line.text.empty()) {
        ++emptyLines_;
        return true;
    }
    HoldEmptyLines(emptyLines_);
    HoldMessagePart(error_, kLineEnd);
    HoldMessagePart(error_, line.text);
    error_.errorLastLine = line.number;
    return true;
}

void ErrorBlockParser::HoldEmptyLines(std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        HoldMessagePart(error_, kLineEnd);
    error_.errorLastLine += count;
    emptyLines_ = 0;
}

bool ErrorBlockParser::MayEnd() const
{
    return !error_.error.number || emptyLines_ >= kBlockEmptyLines;
}

void ErrorBlockParser::End()
{
    if (error_.error.number)
        HoldEmptyLines(emptyLines_ - kBlockEmptyLines);
}

void ErrorBlockParser::UnendedLine(std::size_t number, std::string_view text)
{
    const std::string_view part = WithoutLineEndStart(text);
    if (!part.empty() && !(MayEnd() && kFirstHeading.starts_with(part)))
        MessageLine({number, part});
}
