#include "reader/parse/report_layout.h"

#include <array>
#include <string>
#include <utility>

#include "reader/base/ascii_text.h"
#include "reader/model/header_fields.h"
#include "reader/parse/report_line_split.h"
#include "report_format/report_lines.h"

namespace {

struct Heading {
    std::string line;
    ReportSection section;
};
const std::array<Heading, 5> kHeadings = {{
    {HeadingLine<char>(kStepCheckProgramVersions), ReportSection::kProducts},
    {HeadingLine<char>(kStepCheckWritePrivileges), ReportSection::kWriteTests},
    {HeadingLine<char>(kStepCheckVirtualStore), ReportSection::kVirtualStore},
    {HeadingLine<char>(kStepReadIniFiles), ReportSection::kSettingsFiles},
    {std::string(kScanningLine), ReportSection::kScan},
}};

// A report cut between the CR and the LF of a line end: the line it ends is whole, no text.
bool IsLineEndStart(std::string_view unended)
{
    return !unended.empty() && WithoutLineEndStart(unended).empty();
}

// label + " = " + " " + folder: the label's own blank and the one that separates the value.
std::optional<FolderLine> ParseFolderLine(const ReportLineView& line, std::string_view label)
{
    std::optional<std::string_view> rest = After(line.text, FolderLabel<char>(label));
    if (!rest)
        return std::nullopt;
    std::string_view folder = rest->substr(rest->starts_with(' ') ? 1 : 0);
    return FolderLine{std::string(label), std::string(folder), folder != kUnableToGetFolder, line.number};
}

}  // namespace

ReportLayoutParser::ReportLayoutParser(ParsedReport& report)
    : report_(report), settings_(report.settingsFiles, report.unrecognised), scan_(report)
{
}

void ReportLayoutParser::Enter(ReportSection section)
{
    if (report_.products && section > ReportSection::kProducts)
        report_.products->complete = true;
    if (section == ReportSection::kProducts)
        report_.products.emplace();
    if (section == ReportSection::kVirtualStore)
        report_.virtualStore.emplace();
    if (section == ReportSection::kScan)
        scan_.Begin();
    report_.lastSection = section;
}

// A stage heading ends the stages before it; in a damaged report a heading may be missing, so any
// later heading moves on. Inside the settings files stage the text is free and headings mean nothing.
bool ReportLayoutParser::TakeHeading(std::string_view text)
{
    if (report_.lastSection >= ReportSection::kSettingsFiles)
        return false;
    for (const Heading& heading : kHeadings) {
        if (text == heading.line && heading.section > report_.lastSection) {
            Enter(heading.section);
            return true;
        }
    }
    return false;
}

void ReportLayoutParser::Line(std::size_t number, std::string_view text)
{
    const ReportLineView line{number, text};
    if (rejected_)
        return;
    if (report_.lastSection == ReportSection::kStart) {
        StartLine(line);
        return;
    }
    // Inside the settings files stage and after it no heading counts (TakeHeading).
    if (report_.lastSection == ReportSection::kErrorBlock) {
        if (errorBlock_->MayEnd() && TakeHeading(text)) {
            errorBlock_->End();
            return;
        }
    } else if (report_.lastSection < ReportSection::kSettingsFiles && TakeHeading(text)) {
        return;
    }
    switch (report_.lastSection) {
    case ReportSection::kStart:
        break;
    case ReportSection::kHeader:
        HeaderLine(line);
        break;
    case ReportSection::kErrorBlock:
        errorBlock_->Line(line);
        break;
    case ReportSection::kProducts:
        ProductLine(line);
        break;
    case ReportSection::kWriteTests:
        WriteTestLine(line);
        break;
    case ReportSection::kVirtualStore:
        VirtualStoreLine(line);
        break;
    case ReportSection::kSettingsFiles:
        SettingsLine(line);
        break;
    case ReportSection::kScan:
        ScanLine(line);
        break;
    }
}

void ReportLayoutParser::StartLine(const ReportLineView& line)
{
    if (std::optional<std::string_view> version = After(line.text, kProgramVersionPrefix)) {
        report_.header.emplace();
        report_.header->programVersion = {std::string(*version), line.number};
        report_.lastSection = ReportSection::kHeader;
    } else if (line.text == kErrorBlockFirstLine) {
        EnterErrorBlock();
    } else {
        rejected_ = true;
    }
}

void ReportLayoutParser::EnterErrorBlock()
{
    errorBlock_.emplace(report_.runError.emplace(), report_.unrecognised);
    report_.lastSection = ReportSection::kErrorBlock;
}

void ReportLayoutParser::HeaderLine(const ReportLineView& line)
{
    ReportHeader& header = *report_.header;
    for (const HeaderFieldSpec& spec : kHeaderFields) {
        // The program's version is the first line; another such line is no part of a header.
        if (spec.member == &ReportHeader::programVersion)
            continue;
        HeaderField* field = &(header.*spec.member);
        if (std::optional<std::string_view> value = After(line.text, spec.linePrefix)) {
            // A separator may be a blank: values are taken exactly as they stand.
            *field = {std::string(*value), line.number};
            if (field == &header.windowsType && value->ends_with(kServerSuffix)) {
                header.server = true;
                field->value.resize(field->value.size() - kServerSuffix.size());
            }
            return;
        }
    }
    if (!line.text.empty())
        report_.unrecognised.push_back(line.number);
}

void ReportLayoutParser::ProductLine(const ReportLineView& line)
{
    ProductStage& stage = *report_.products;
    constexpr std::string_view kVersion = kProductVersionSeparator;
    if (std::optional<FolderLine> folder = ParseFolderLine(line, kProgramFilesFolder)) {
        stage.programFiles = *folder;
    } else if (std::optional<std::string_view> found = After(line.text, kProductFoundPrefix)) {
        // The version text has no comma; a path may hold ", version ".
        const std::size_t at = found->rfind(kVersion);
        const std::string_view path = at == std::string_view::npos ? *found : found->substr(0, at);
        const std::string_view version = at == std::string_view::npos ? std::string_view() : found->substr(at + kVersion.size());
        // A line without a path names no program: it is no product the program found.
        if (path.empty())
            report_.unrecognised.push_back(line.number);
        else
            stage.products.push_back({std::string(path), std::string(version), line.number});
    } else if (line.text == kNoProductsLine) {
        stage.noProductsLine = line;
    } else if (!line.text.empty()) {
        report_.unrecognised.push_back(line.number);
    }
}

void ReportLayoutParser::WriteTestLine(const ReportLineView& line)
{
    for (std::string_view label : kDataFolders) {
        if (std::optional<FolderLine> folder = ParseFolderLine(line, label)) {
            report_.dataFolders.push_back({*folder, {}, {}, false});
            return;
        }
    }
    DataFolder* folder = report_.dataFolders.empty() ? nullptr : &report_.dataFolders.back();
    if (folder && line.text.starts_with(kWriteStepPrefix)) {
        folder->steps.push_back(line);
    } else if (folder && (line.text == kWriteTestOk || line.text == kWriteTestKo)) {
        folder->verdict = line;
        folder->writeTestOk = line.text == kWriteTestOk;
    } else if (!line.text.empty()) {
        report_.unrecognised.push_back(line.number);
    }
}

void ReportLayoutParser::VirtualStoreLine(const ReportLineView& line)
{
    using Kind = VirtualStoreOutcome::Kind;
    VirtualStoreOutcome& outcome = *report_.virtualStore;
    std::optional<std::string_view> path;
    if ((path = After(line.text, kVirtualStoreDeletedPrefix)) && path->ends_with(kVirtualStoreDeletedSuffix)) {
        outcome = {Kind::kDeleted, std::string(path->substr(0, path->size() - kVirtualStoreDeletedSuffix.size())), line};
    } else if ((path = After(line.text, kVirtualStoreUnableToDeletePrefix))) {
        outcome = {Kind::kUnableToDelete, std::string(*path), line};
    } else if ((path = After(line.text, kVirtualStoreErrorPrefix))) {
        outcome = {Kind::kErrorDeleting, std::string(*path), line};
    } else if (!line.text.empty() && line.text != kVirtualStoreCheckedLine) {
        report_.unrecognised.push_back(line.number);
    }
}

// A settings file's text may hold "Scanning..." and lines of the scan's form: a "Scanning..." line
// begins the drive scan only where the run can write it, and only while every line after it fits
// the scan; a frame, name and frame can never follow it.
void ReportLayoutParser::SettingsLine(const ReportLineView& line)
{
    if (scanning_) {
        if (scan_.Line(line))
            return;
        GiveBackScan();
    }
    if (line.text == kScanningLine && scanMayFollow_) {
        scanning_ = line;
        scan_.Begin();
        return;
    }
    SettingsText(line);
}

void ReportLayoutParser::SettingsText(const ReportLineView& line)
{
    settings_.Line(line.number, line.text);
    scanMayFollow_ = line.text.empty() || settings_.FileJustStarted();
}

// A line that is not ASCII is never a heading, "Scanning..." or a frame; the settings stage looks
// into its text only where it may name a file.
bool ReportLayoutParser::TakesPlainText() const
{
    return !rejected_ && report_.lastSection == ReportSection::kSettingsFiles && !scanning_ &&
           settings_.TakesPlainText();
}

void ReportLayoutParser::TextLine(std::size_t number)
{
    settings_.TextLine(number);
    scanMayFollow_ = false;
}

// The "Scanning..." line and the lines after it were a file's text.
void ReportLayoutParser::GiveBackScan()
{
    DriveScanParser::GivenBack given = scan_.GiveBack();
    SettingsText({scanning_->number, scanning_->text});
    scanning_.reset();
    for (const ReportLine& line : given.lines)
        SettingsText({line.number, line.text});
    // An error line begins with a lower-case word: plain text, never a frame or a file's name.
    given.errorLines.ForEach([this](std::size_t, std::size_t number) { TextLine(number); });
}

// Only a scan entered at a stray heading (a report without the settings files stage) gets here.
void ReportLayoutParser::ScanLine(const ReportLineView& line)
{
    if (!scan_.Line(line))
        report_.unrecognised.push_back(line.number);
}

void ReportLayoutParser::LongLine(std::size_t number, std::string_view beginning)
{
    const ReportLineView line{number, beginning};
    if (rejected_)
        return;
    switch (report_.lastSection) {
    case ReportSection::kStart:
        rejected_ = true;  // no line of the program's is this long
        break;
    case ReportSection::kErrorBlock:
        // Longer than the message held: the message is said to go on.
        errorBlock_->Line(line);
        break;
    case ReportSection::kSettingsFiles:
        if (scanning_)
            GiveBackScan();
        TextLine(number);
        break;
    default:
        report_.unrecognised.push_back(number);
        break;
    }
}

void ReportLayoutParser::UnendedLine(std::size_t number, std::string_view text, bool cut)
{
    const ReportLineView line{number, text};
    report_.unendedLine = line;
    if (rejected_)
        return;
    if (cut && report_.lastSection == ReportSection::kStart) {
        rejected_ = true;
        return;
    }
    if (report_.lastSection == ReportSection::kStart) {
        // Enough to tell a report from no report; the value it began is not whole.
        if (text.starts_with(kProgramVersionPrefix) || kProgramVersionPrefix.starts_with(text)) {
            report_.header.emplace();
            report_.lastSection = ReportSection::kHeader;
        } else if (kErrorBlockFirstLine.starts_with(WithoutLineEndStart(text))) {
            EnterErrorBlock();
        } else {
            rejected_ = true;
        }
        return;
    }
    // A message cut short is still the message as far as it goes (the report says it was cut).
    if (report_.lastSection == ReportSection::kErrorBlock) {
        errorBlock_->UnendedLine(number, text);
        return;
    }
    if (report_.lastSection != ReportSection::kSettingsFiles)
        return;
    // A settings file's text is text however far it goes; a scan may have been cut inside a line,
    // an empty one too.
    if (scanning_ && (DriveScanParser::MayBegin(text) || IsLineEndStart(text)))
        return;
    if (scanning_)
        GiveBackScan();
    settings_.UnendedLine(number, text);
}

void ReportLayoutParser::End()
{
    if (scanning_) {
        settings_.End(true);
        report_.lastSection = ReportSection::kScan;
        scanComplete_ = scan_.Complete();
    } else if (report_.lastSection == ReportSection::kSettingsFiles) {
        settings_.End(false);
    } else if (report_.lastSection == ReportSection::kScan) {
        scanComplete_ = scan_.Complete();
    }

    if (report_.runError)
        report_.status = ReportStatus::kRunFailed;
    else if (!report_.header)
        report_.status = ReportStatus::kNotAReport;
    else if (report_.Reached(ReportSection::kScan) && scanComplete_ && report_.lastLineEnded)
        report_.status = ReportStatus::kOk;
    else
        report_.status = ReportStatus::kCutShort;
    report_.scanComplete = scanComplete_ && report_.lastLineEnded;
    report_.cutShort = report_.status == ReportStatus::kCutShort ||
                       (report_.status == ReportStatus::kRunFailed && !report_.lastLineEnded);
}
