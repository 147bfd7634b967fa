#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reader/parse/report_parse.h"
#include "report_format/report_lines.h"
#include "tests/reader/report_samples.h"

// Reports as the program writes them, cut where a mail or a disk may cut them, each with the exact
// parse: where the settings files stage ends and the drive scan begins, what a cut report keeps.

using namespace samples;

namespace {

const std::string kEnd(kLineEnd);

// One file of the settings files stage: frame, name, frame, its text and the line end after it.
std::string FramedFile(std::string_view name, std::string_view text, std::size_t frame = 0)
{
    std::string line = SettingsFrameLine<char>(frame ? frame : name.size());
    return line + kEnd + std::string(name) + kEnd + line + kEnd + std::string(text) + kEnd;
}

std::string WithoutLastLineEnd(const std::string& text)
{
    return text.substr(0, text.size() - kEnd.size());
}

const std::string kStages = Header() + kProducts + kWriteTests + kVirtualStoreNone;
const std::string kSettingsHeading = HeadingLine<char>(kStepReadIniFiles) + kEnd;
const std::string kScanning = std::string(kScanningLine) + kEnd;
// A settings file's text that holds what the drive scan writes.
const std::string kScanLikeText = "x=1\r\n\r\nScanning...\r\n" + ScanGroupLine<char>(kLibraryGroup) + kEnd +
                                  LibraryFoundLine<char>("FAKE.DLL", "9.9", "C:\\Fake\\") + kEnd +
                                  ScanGroupLine<char>(kProgramGroup) + kEnd +
                                  ProgramFoundLine<char>("fake.exe", "C:\\Fake\\");
const std::string kScanLines = Lines({ScanGroupLine<char>(kLibraryGroup),
                                      LibraryFoundLine<char>("OBI32.DLL", "3.2.0.0", "C:\\Velmora\\"),
                                      ScanGroupLine<char>(kProgramGroup),
                                      ProgramFoundLine<char>("Lumentra.exe", "C:\\Velmora\\"), "", "",
                                      ScanErrorLine<char>(kScanDriveErrorPrefix, "E:\\", "The device is not ready.")});

using Files = std::vector<std::pair<std::string, std::string>>;

struct WrittenCase {
    const char* name;
    std::string text;
    ReportStatus status;
    ReportSection lastSection;
    Files settings;  // name and text of each file
    std::size_t libraries = 0, programs = 0, errors = 0;
    bool lastFileComplete = true;
};

Files SettingsOf(const ParsedReport& report)
{
    Files files;
    for (const SettingsFile& file : report.settingsFiles)
        files.emplace_back(file.name, SettingsFileText(report, file));
    return files;
}

}  // namespace

TEST(ReportAsWritten, SettingsFilesAndDriveScanApart)
{
    const std::string twoFiles = kSettingsHeading + FramedFile("A.INI", kScanLikeText) + FramedFile("B.INI", "y=2");
    const std::string banner = "*****\r\nHELLO\r\n*****\r\nz=1";
    const std::string complete = kStages + twoFiles + kEnd + kScanning + kScanLines;
    const WrittenCase cases[] = {
        {"whole report; a file's text holds the scan's lines", complete, ReportStatus::kOk, ReportSection::kScan,
         {{"A.INI", kScanLikeText}, {"B.INI", "y=2"}}, 1, 1, 1},
        // Cut at a line end after the second file: the first one's "Scanning..." is no scan.
        {"cut inside the stage after a file that holds the scan's lines", kStages + twoFiles, ReportStatus::kCutShort,
         ReportSection::kSettingsFiles, {{"A.INI", kScanLikeText}, {"B.INI", "y=2"}}, 0, 0, 0, false},
        {"cut inside the text that holds the scan's lines, then a frame",
         kStages + kSettingsHeading + FramedFile("A.INI", kScanLikeText) + "*****\r\nB.INI\r\n", ReportStatus::kCutShort,
         ReportSection::kSettingsFiles, {{"A.INI", kScanLikeText + "\r\n*****\r\nB.INI"}}, 0, 0, 0, false},
        {"cut after a line of no scan after a file's Scanning line",
         kStages + kSettingsHeading + FramedFile("A.INI", "x=1\r\n\r\nScanning...\r\nnot a scan line"),
         ReportStatus::kCutShort, ReportSection::kSettingsFiles,
         {{"A.INI", "x=1\r\n\r\nScanning...\r\nnot a scan line"}}, 0, 0, 0, false},
        {"cut inside a line of no scan after a file's Scanning line",
         WithoutLastLineEnd(kStages + kSettingsHeading + FramedFile("A.INI", "x=1\r\n\r\nScanning...\r\n-DLL  \r\nnot a scan")),
         ReportStatus::kCutShort, ReportSection::kSettingsFiles,
         {{"A.INI", "x=1\r\n\r\nScanning...\r\n-DLL  \r\nnot a scan"}}, 0, 0, 0, false},
        {"a banner of asterisks inside a text", kStages + kSettingsHeading + FramedFile("A.INI", banner) + kEnd +
                                                     kScanning + kScanLines,
         ReportStatus::kOk, ReportSection::kScan, {{"A.INI", banner}}, 1, 1, 1},
        {"a name with \"?\" for what the code page lacked",
         kStages + kSettingsHeading + FramedFile("A.INI", "a=1") + FramedFile("??????.INI", "b=1") + kEnd +
             kScanning + kScanLines,
         ReportStatus::kOk, ReportSection::kScan, {{"A.INI", "a=1"}, {"??????.INI", "b=1"}}, 1, 1, 1},
        {"a \"?\" for a character beyond the basic plane",
         kStages + kSettingsHeading + FramedFile("A.INI", "a=1") + FramedFile("X?.INI", "b=1", 7) + kEnd +
             kScanning + kScanLines,
         ReportStatus::kOk, ReportSection::kScan, {{"A.INI", "a=1"}, {"X?.INI", "b=1"}}, 1, 1, 1},
        // A text that ends with a frame as long as the next file's: the name after two frames is
        // still a name, also one that leaves ASCII.
        {"a text that ends with a frame, then a name beyond ASCII",
         kStages + kSettingsHeading + FramedFile("A.INI", "a=1\r\n*******") + FramedFile("\xC9T\xC9.INI", "b=1") + kEnd +
             kScanning + kScanLines,
         ReportStatus::kOk, ReportSection::kScan, {{"A.INI", "a=1\r\n*******"}, {"\xC3\x89T\xC3\x89.INI", "b=1"}}, 1, 1,
         1},
        {"a name the search could not find is text",
         kStages + kSettingsHeading + FramedFile("A.INI", "a=1") + FramedFile("NOTES.TXT", "b=1") + kEnd +
             kScanning + kScanLines,
         ReportStatus::kOk, ReportSection::kScan, {{"A.INI", "a=1\r\n*********\r\nNOTES.TXT\r\n*********\r\nb=1"}}, 1, 1,
         1},
        {"a name as short names match the search",
         kStages + kSettingsHeading + FramedFile("OLD.INI_", "a=1") + kEnd + kScanning + kScanLines,
         ReportStatus::kOk, ReportSection::kScan, {{"OLD.INI_", "a=1"}}, 1, 1, 1},
        // Cut at a line end inside the scan: the libraries' group has no programs' group after it.
        {"cut at a line end inside the scan",
         kStages + kSettingsHeading + kEnd + kScanning + kScanLines.substr(0, kScanLines.find("-EXE")),
         ReportStatus::kCutShort, ReportSection::kScan, {}, 1, 0, 0},
        {"cut inside a scan line", kStages + kSettingsHeading + kEnd + kScanning + kScanLines.substr(0, kScanLines.find(" in C:\\Velmora\\\r\n-EXE  \r\n-EXE Found")),
         ReportStatus::kCutShort, ReportSection::kScan, {}, 0, 0, 0},
        // The fault: the lone CR after the last program gave the whole scan back as a file's text.
        {"cut one byte into the empty line after the scan's last item",
         kStages + kSettingsHeading + FramedFile("A.INI", "a=1") + kEnd + kScanning +
             kScanLines.substr(0, kScanLines.find("\r\n\r\n") + 3),
         ReportStatus::kCutShort, ReportSection::kScan, {{"A.INI", "a=1"}}, 1, 1, 0},
        {"a program's half line is no program", complete.substr(0, complete.find("Lumentra.exe in C:\\Velmora")),
         ReportStatus::kCutShort, ReportSection::kScan, {{"A.INI", kScanLikeText}, {"B.INI", "y=2"}}, 1, 0, 0},
        {"a file that could not be read", kStages + kSettingsHeading + FramedFile("A.INI", "a=1") +
                                              "*****\r\nB.INI\r\n*****\r\n" + kScanning + kScanLines,
         ReportStatus::kOk, ReportSection::kScan, {{"A.INI", "a=1"}, {"B.INI", ""}}, 1, 1, 1},
        {"no settings file, no scan result", kStages + kSettingsHeading + kScanning, ReportStatus::kOk,
         ReportSection::kScan, {}, 0, 0, 0},
    };
    for (const WrittenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedReport r = ParseReport(c.text);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.cutShort, c.status == ReportStatus::kCutShort);
        EXPECT_EQ(r.lastSection, c.lastSection);
        EXPECT_EQ(SettingsOf(r), c.settings);
        if (!r.settingsFiles.empty()) {
            EXPECT_EQ(r.settingsFiles.back().complete, c.lastFileComplete);
        }
        EXPECT_EQ(r.libraries.size(), c.libraries);
        EXPECT_EQ(r.programs.size(), c.programs);
        EXPECT_EQ(r.errors.size(), c.errors);
        EXPECT_TRUE(r.unrecognised.empty()) << "line " << r.unrecognised[0];
    }
}

// Where the format cannot tell: a file's text with an empty line, "Scanning..." and then only the
// scan's lines, up to where the report is cut, reads as the drive scan cut short (README: limits).
TEST(ReportAsWritten, ScanningInATextCutBeforeItsEndReadsAsTheScan)
{
    ParsedReport r = ParseReport(kStages + kSettingsHeading + FramedFile("A.INI", kScanLikeText).substr(0, 60));
    EXPECT_EQ(r.status, ReportStatus::kCutShort);
    EXPECT_EQ(r.lastSection, ReportSection::kScan);
    ASSERT_EQ(r.settingsFiles.size(), 1u);
    EXPECT_EQ(SettingsFileText(r, r.settingsFiles[0]), "x=1");
}

// The line numbers of items after a settings file with its own lone line ends: only CR LF ends a line.
TEST(ReportAsWritten, LineNumbersAfterLoneLineEnds)
{
    const std::string before = kStages + kSettingsHeading;
    const std::string text = before + FramedFile("LF.INI", "a=1\nb=2\n") + FramedFile("CR.INI", "a=1\rb=2\r") +
                             FramedFile("MIXED.INI", "a\r\r\nb\n\r\nc") + kEnd + kScanning + kScanLines;
    ParsedReport r = ParseReport(text);
    EXPECT_EQ(r.status, ReportStatus::kOk);
    const std::size_t first = ParseReport(before).lineCount + 1;
    ASSERT_EQ(r.settingsFiles.size(), 3u);
    EXPECT_EQ(r.settingsFiles[0].line, first + 1);
    EXPECT_EQ(r.settingsFiles[1].line, first + 5);
    EXPECT_EQ(r.settingsFiles[2].line, first + 9);
    EXPECT_EQ(SettingsFileText(r, r.settingsFiles[2]), "a\r\r\nb\n\r\nc");
    ASSERT_EQ(r.libraries.size(), 1u);
    EXPECT_EQ(r.libraries[0].line, first + 17);
}

struct UnendedCase {
    const char* name;
    std::string text;
    ReportStatus status;
    std::size_t lastFolderSteps;
    bool verdict;
};

// A failed run's report cut as well says both; the cut half line is never a step or a verdict.
TEST(ReportAsWritten, UnendedLastLineIsNoStepOrVerdict)
{
    const std::string failed =
        ErrorBlock<char>("Check write privileges", "Access is denied.") + kProducts + HeadingLine<char>(kStepCheckWritePrivileges) + kEnd +
        WriteTest("CSIDL_COMMON_DOCUMENTS", "C:\\Users\\Public", "C:\\Users\\Public\\Velmora");
    const std::string verdictCut = kStages.substr(0, kStages.rfind("Write test ok!") + 14);
    const std::string stepCut = kStages.substr(0, kStages.rfind("\\VL_TestDirectory removed") + 5);
    const UnendedCase cases[] = {
        {"failed run, cut inside a step", failed.substr(0, failed.rfind("VL_TestDirectory removed")),
         ReportStatus::kRunFailed, 4, false},
        {"failed run, whole", failed, ReportStatus::kRunFailed, 5, true},
        {"verdict without its line end", verdictCut, ReportStatus::kCutShort, 5, false},
        {"half a step", stepCut, ReportStatus::kCutShort, 4, false},
    };
    for (const UnendedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedReport r = ParseReport(c.text);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.cutShort, c.text.ends_with(kEnd) ? c.status == ReportStatus::kCutShort : true);
        EXPECT_EQ(r.unendedLine.has_value(), !c.text.ends_with(kEnd));
        ASSERT_FALSE(r.dataFolders.empty());
        EXPECT_EQ(r.dataFolders.back().steps.size(), c.lastFolderSteps);
        EXPECT_EQ(r.dataFolders.back().verdict.has_value(), c.verdict);
    }
}

struct Utf8Case {
    const char* name;
    std::string text;
    unsigned codePage;
    CodePageSource source;
    std::string language;
    std::string programFiles;
};

// A Windows whose ANSI code page is UTF-8 writes its report in UTF-8; other reports keep theirs.
TEST(ReportAsWritten, Utf8ReportsAreToldApart)
{
    auto report = [](std::string_view language, std::string_view folder) {
        return Header("Windows7", language) +
               Lines({HeadingLine<char>(kStepCheckProgramVersions),
                      FolderLabel<char>(kProgramFilesFolder) + " " + std::string(folder), "", ""});
    };
    const Utf8Case cases[] = {
        {"Russian language line in UTF-8", report("Русский (Россия)", "C:\\Программы"), 65001, CodePageSource::kUtf8,
         "Русский (Россия)", "C:\\Программы"},
        {"English header, UTF-8 folder", report("English (United States)", "C:\\Café ☺"), 65001,
         CodePageSource::kUtf8, "English (United States)", "C:\\Café ☺"},
        {"cp1252 folder", report("English (United States)", "C:\\Caf\xE9"), 1252, CodePageSource::kLanguage,
         "English (United States)", "C:\\Café"},
        {"cp1251 language line", report("\xD0\xF3\xF1\xF1\xEA\xE8\xE9 (\xD0\xEE\xF1\xF1\xE8\xFF)", "C:\\\xCF\xF0\xEE\xE3"),
         1251, CodePageSource::kLanguage, "Русский (Россия)", "C:\\Прог"},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedReport r = ParseReport(c.text);
        EXPECT_EQ(r.codePage, c.codePage);
        EXPECT_EQ(r.codePageSource, c.source);
        ASSERT_TRUE(r.header);
        EXPECT_EQ(r.header->language.value, c.language);
        ASSERT_TRUE(r.products);
        EXPECT_EQ(r.products->programFiles.folder, c.programFiles);
    }
    EXPECT_STREQ(CodePageSourceName(CodePageSource::kUtf8), "utf-8");
    // The option still decides.
    EXPECT_EQ(ParseReport(cases[0].text, 1251).codePage, 1251u);
}

namespace {

struct FailedRunCase {
    const char* name;
    std::string text;
    std::optional<ReportSection> stoppedIn;
    ReportSection lastSection;
    std::vector<ReportSection> finished;  // the stages the report holds to their end
    std::string message;
    std::size_t libraries = 0;
};

const std::vector<ReportSection> kStageSections = {ReportSection::kProducts, ReportSection::kWriteTests,
                                                   ReportSection::kVirtualStore, ReportSection::kSettingsFiles,
                                                   ReportSection::kScan};

std::vector<ReportSection> StagesBefore(ReportSection section)
{
    std::vector<ReportSection> before;
    for (ReportSection stage : kStageSections)
        if (stage < section)
            before.push_back(stage);
    return before;
}

std::string Message(const ParsedReport& report)
{
    std::string message;
    ReadRunErrorMessage(report, [&](std::size_t number, std::string_view line) {
        message += (number == report.runError->error.number ? "" : "\r\n") + std::string(line);
    });
    return message;
}

}  // namespace

// A failed run's report is read by its step line: the run wrote every stage before the step it
// stopped at, and nothing after it. Its message is read whole to the block's end before the stages.
TEST(ReportAsWritten, FailedRunReadByItsStepLine)
{
    const std::string settings = kSettingsHeading + FramedFile("A.INI", "a=1") + kEnd;
    const std::string allStages = kProducts + kWriteTests + kVirtualStoreNone + settings + kScanning + kScanLines;
    auto failed = [](std::string_view step, std::string_view message, const std::string& stages) {
        return ErrorBlock<char>(step, message) + stages;
    };
    const FailedRunCase cases[] = {
        // The fault: the scan of a run that failed at the header step was taken as cut.
        {"failed at the header step: every stage and the whole scan", failed(kStepAddHeader, "Out of memory", allStages),
         ReportSection::kHeader, ReportSection::kScan, kStageSections, "Out of memory", 1},
        // The fault: "Scanning..." alone was taken for a scan that found nothing.
        {"failed in the drive scan before it printed", failed(kStepScanDrives, "Access denied",
                                                              kProducts + kWriteTests + kVirtualStoreNone + settings + kScanning),
         ReportSection::kScan, ReportSection::kScan, StagesBefore(ReportSection::kScan), "Access denied"},
        {"failed in the settings files stage", failed(kStepReadIniFiles, "Access denied",
                                                      kProducts + kWriteTests + kVirtualStoreNone + kSettingsHeading),
         ReportSection::kSettingsFiles, ReportSection::kSettingsFiles, StagesBefore(ReportSection::kSettingsFiles),
         "Access denied"},
        // A report whose stages go on past its step: only the stages before the step are whole.
        {"stages after the step it names", failed(kStepCheckWritePrivileges, "Access denied", allStages),
         ReportSection::kWriteTests, ReportSection::kScan, {ReportSection::kProducts}, "Access denied", 1},
        {"a step line that names no step", failed("Somewhere", "Access denied", kProducts + kWriteTests),
         std::nullopt, ReportSection::kWriteTests, {ReportSection::kProducts}, "Access denied"},
        // The fault: the message ended at its first empty line; the rest fit nowhere.
        {"a message with empty lines", failed(kStepAddHeader, "Disk full\r\n\r\nFree some space.\r\n\r\n\r\nThen retry", allStages),
         ReportSection::kHeader, ReportSection::kScan, kStageSections,
         "Disk full\r\n\r\nFree some space.\r\n\r\n\r\nThen retry", 1},
        {"a message that ends in empty lines", failed(kStepCheckProgramVersions, "Disk full\r\n\r\n", kProducts),
         ReportSection::kProducts, ReportSection::kProducts, {}, "Disk full\r\n\r\n"},
        // The step line and the headings the message holds are its text, not the block's.
        {"a message holding a step line and a heading",
         failed(kStepCheckWritePrivileges, "x\r\n-Step = Add header\r\n[Check program versions]\r\n\r\n[Check write privileges]",
                kProducts + kWriteTests),
         ReportSection::kWriteTests, ReportSection::kWriteTests, {ReportSection::kProducts},
         "x\r\n-Step = Add header\r\n[Check program versions]\r\n\r\n[Check write privileges]"},
    };
    for (const FailedRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParsedReport r = ParseReport(c.text);
        EXPECT_EQ(r.status, ReportStatus::kRunFailed);
        EXPECT_FALSE(r.cutShort);
        ASSERT_TRUE(r.runError);
        EXPECT_EQ(r.runError->stoppedIn, c.stoppedIn);
        EXPECT_EQ(r.lastSection, c.lastSection);
        std::vector<ReportSection> finished;
        for (ReportSection stage : kStageSections)
            if (r.Finished(stage))
                finished.push_back(stage);
        EXPECT_EQ(finished, c.finished);
        EXPECT_EQ(r.runError->error.text, c.message);
        EXPECT_EQ(Message(r), c.message);
        EXPECT_EQ(r.libraries.size(), c.libraries);
        EXPECT_TRUE(r.unrecognised.empty()) << "line " << r.unrecognised[0];
    }
}
