#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/parse/report_parse.h"
#include "report_format/report_lines.h"
#include "tests/reader/report_samples.h"

// A report may be cut at any byte (a mail, a full disk, a copy stopped halfway). Whatever the cut,
// the reader reads no more than the bytes show: what it reads of a report cut at n it still reads
// at n + 1, and what it reads matches the whole report. The fault this pins: a cut one byte into
// the empty line after the scan's last item turned the whole scan into settings text.

using namespace samples;

namespace {

// What a parse reads, each list in report order, so that a shorter cut reads a beginning of it.
struct Read {
    ReportStatus status = ReportStatus::kNotAReport;
    std::vector<std::string> products, folders, verdicts, virtualStore, files, libraries, programs, errors;
    std::vector<std::string> fileTexts;  // of the files the report holds to their end
    std::string step, message;
};

Read ReadOf(const ParsedReport& report)
{
    Read read;
    read.status = report.status;
    if (report.products)
        for (const Product& product : report.products->products)
            read.products.push_back(product.path + " " + product.version);
    for (const DataFolder& folder : report.dataFolders) {
        read.folders.push_back(folder.folder.label + " " + folder.folder.folder);
        if (folder.verdict)
            read.verdicts.push_back(folder.folder.label + " " + folder.verdict->text);
    }
    if (report.virtualStore && report.virtualStore->line)
        read.virtualStore.push_back(report.virtualStore->line->text);
    for (std::size_t i = 0; i < report.settingsFiles.size(); ++i) {
        const SettingsFile& file = report.settingsFiles[i];
        read.files.push_back(file.name + " @" + std::to_string(file.line));
        // The last file's text may end anywhere: only one followed by another file is whole.
        if (i + 1 < report.settingsFiles.size())
            read.fileTexts.push_back(SettingsFileText(report, file));
    }
    for (const Library& library : report.libraries)
        read.libraries.push_back(LibraryFoundLine<char>(library.name, library.version, library.folder));
    for (const Program& program : report.programs)
        read.programs.push_back(ProgramFoundLine<char>(program.name, program.folder));
    ReadNumberedLines(report, report.errors,
                      [&read](std::size_t, std::string_view text) { read.errors.push_back(std::string(text)); });
    if (report.runError) {
        read.step = report.runError->step.text;
        read.message = report.runError->error.text;
    }
    return read;
}

bool IsPrefix(const std::vector<std::string>& shorter, const std::vector<std::string>& longer)
{
    return shorter.size() <= longer.size() && std::equal(shorter.begin(), shorter.end(), longer.begin());
}

// Every list of `shorter` begins `longer`'s; a step read is the step, a message read begins it.
void ExpectBegins(const Read& shorter, const Read& longer, const char* what)
{
    SCOPED_TRACE(what);
    const std::vector<std::string> Read::*lists[] = {&Read::products,     &Read::folders,   &Read::verdicts,
                                                      &Read::virtualStore, &Read::files,     &Read::fileTexts,
                                                      &Read::libraries,    &Read::programs,  &Read::errors};
    for (const auto list : lists)
        EXPECT_TRUE(IsPrefix(shorter.*list, longer.*list))
            << (shorter.*list).size() << " read, " << (longer.*list).size() << " further";
    EXPECT_TRUE(shorter.step.empty() || shorter.step == longer.step) << shorter.step;
    EXPECT_TRUE(longer.message.starts_with(shorter.message)) << shorter.message;
}

const std::string kEnd(kLineEnd);

std::string FramedFile(std::string_view name, std::string_view text)
{
    const std::string frame = SettingsFrameLine<char>(name.size());
    return frame + kEnd + std::string(name) + kEnd + frame + kEnd + std::string(text) + kEnd;
}

// The settings files stage with two files, one with an empty line and lone line ends in its text.
std::string SettingsStage(std::string_view text)
{
    return HeadingLine<char>(kStepReadIniFiles) + kEnd + FramedFile("OPTIONS.INI", text) +
           FramedFile("USER.INI", "[User]\r\n\r\nName=ann\rx\ny") + kEnd;
}

std::string ScanStage(std::string_view folder)
{
    return std::string(kScanningLine) + kEnd +
           Lines({ScanGroupLine<char>(kLibraryGroup), LibraryFoundLine<char>("OBI32.DLL", "3.1.0.0", "D:\\Old\\"),
                  LibraryFoundLine<char>("OBI32.DLL", "3.2.0.0", folder), ScanGroupLine<char>(kProgramGroup),
                  ProgramFoundLine<char>("Lumentra.exe", folder), "", "",
                  ScanErrorLine<char>(kScanFolderErrorPrefix, "C:\\Data\\", "Access denied"),
                  ScanErrorLine<char>(kScanDriveErrorPrefix, "E:\\", "The device is not ready.")});
}

const std::string kStages = kProducts + kWriteTests + kVirtualStoreDeleted;

struct WholeReport {
    const char* name;
    std::string text;
};

}  // namespace

TEST(ReportCutEverywhere, WhatACutReadsTheNextByteStillReads)
{
    const WholeReport reports[] = {
        {"a finished report with settings files and a scan",
         Header() + kStages + SettingsStage("[Main]\r\nLanguage=EN") + ScanStage("C:\\Program Files (x86)\\Velmora\\")},
        {"a run that failed at the header step, its message with empty lines",
         ErrorBlock<char>(kStepAddHeader, "Disk full\r\n\r\nFree some space.") + kStages +
             SettingsStage("[Main]\r\nLanguage=EN") + ScanStage("C:\\Program Files (x86)\\Velmora\\")},
        // Russian in code page 1251: "Язык=RU" in the text, "C:\Программы\" for the folder.
        {"a report in code page 1251",
         Header("Windows7", "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 (\xD0\xEE\xF1\xF1\xE8\xFF)") + kStages +
             SettingsStage("[Main]\r\n\xDF\xE7\xFB\xEA=RU") + ScanStage("C:\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xFB\\")},
    };
    for (const WholeReport& report : reports) {
        SCOPED_TRACE(report.name);
        const ParsedReport wholeParse = ParseReport(report.text);
        ASSERT_NE(wholeParse.status, ReportStatus::kNotAReport);
        ASSERT_FALSE(wholeParse.libraries.empty());
        ASSERT_EQ(wholeParse.settingsFiles.size(), 2u);
        const Read whole = ReadOf(wholeParse);
        Read before = ReadOf(ParseReport(std::string_view(report.text).substr(0, 1)));
        for (std::size_t cut = 1; cut < report.text.size(); ++cut) {
            SCOPED_TRACE("cut after byte " + std::to_string(cut));
            const Read read = before;
            // A report cut short says so, or reads as the whole one does (a cut at a line end may
            // leave the bytes of a finished report); a failed run's stays one.
            EXPECT_TRUE(read.status == whole.status || (read.status == ReportStatus::kCutShort &&
                                                         whole.status != ReportStatus::kRunFailed))
                << StatusName(read.status);
            ExpectBegins(read, whole, "against the whole report");
            before = ReadOf(ParseReport(std::string_view(report.text).substr(0, cut + 1)));
            ExpectBegins(read, before, "against one byte more");
            if (::testing::Test::HasFailure())
                return;  // one cut's failures are enough to tell the fault
        }
    }
}
