#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "reader/parse/report_code_page.h"
#include "reader/parse/report_line_source.h"
#include "reader/parse/report_parse.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

std::vector<std::string> SettingsNames(const ParsedReport& report)
{
    std::vector<std::string> names;
    for (const SettingsFile& file : report.settingsFiles)
        names.push_back(file.name);
    return names;
}

}  // namespace

TEST(ReportParse, CompleteReportIntoItsParts)
{
    ParsedReport r = ParseReport(Complete());
    EXPECT_EQ(r.status, ReportStatus::kOk);
    ASSERT_TRUE(r.header);
    EXPECT_EQ(r.header->programVersion.value, "1.0.12.1");
    EXPECT_EQ(r.header->performedOn.value, "12/14/2019 10:31:02 AM");
    EXPECT_EQ(r.header->windowsType.value, "Windows7");
    EXPECT_FALSE(r.header->server);
    EXPECT_EQ(r.header->windowsVersion.value, "6.1");
    EXPECT_EQ(r.header->language.value, "English (United States)");
    EXPECT_EQ(r.header->language.line, 8u);
    EXPECT_EQ(r.header->thousandSeparator.value, ",");
    EXPECT_EQ(r.codePage, 1252u);
    EXPECT_EQ(r.codePageSource, CodePageSource::kLanguage);

    ASSERT_TRUE(r.products);
    EXPECT_TRUE(r.products->complete);
    EXPECT_EQ(r.products->programFiles.folder, "C:\\Program Files (x86)");
    ASSERT_EQ(r.products->products.size(), 1u);
    EXPECT_EQ(r.products->products[0].path, "C:\\Program Files (x86)\\Velmora\\Lumentra.exe");
    EXPECT_EQ(r.products->products[0].version, "5.0.31.0");
    EXPECT_EQ(r.products->products[0].line, 17u);

    ASSERT_EQ(r.dataFolders.size(), 5u);
    EXPECT_EQ(r.dataFolders[0].folder.label, "CSIDL_COMMON_DOCUMENTS");
    EXPECT_EQ(r.dataFolders[0].folder.folder, "C:\\Users\\Public");
    EXPECT_EQ(r.dataFolders[0].steps.size(), 5u);
    EXPECT_TRUE(r.dataFolders[4].writeTestOk);
    EXPECT_EQ(r.dataFolders[4].folder.label, "CSIDL_PERSONAL");

    ASSERT_TRUE(r.virtualStore);
    EXPECT_EQ(r.virtualStore->kind, VirtualStoreOutcome::Kind::kDeleted);
    EXPECT_EQ(r.virtualStore->path, "C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velmora");

    ASSERT_EQ(r.settingsFiles.size(), 1u);
    EXPECT_EQ(r.settingsFiles[0].name, "OPTIONS.INI");
    EXPECT_EQ(SettingsFileText(r, r.settingsFiles[0]), "[Main]\r\nLanguage=EN\r\n");
    EXPECT_TRUE(r.settingsFiles[0].read);

    ASSERT_EQ(r.libraries.size(), 1u);
    EXPECT_EQ(r.libraries[0].name, "OBI32.DLL");
    EXPECT_EQ(r.libraries[0].version, "3.2.0.0");
    EXPECT_EQ(r.libraries[0].folder, "C:\\Program Files (x86)\\Velmora\\");
    ASSERT_EQ(r.programs.size(), 1u);
    EXPECT_EQ(r.programs[0].name, "Lumentra.exe");
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(r.unrecognised.empty());
}

// The report arrives deciphered piece by piece; where the pieces break must not matter.
TEST(ReportParse, PiecesOfAnySizeGiveTheSameParse)
{
    std::string text = Complete();
    for (std::size_t piece : {1u, 2u, 7u, 4096u}) {
        ReportParser parser;
        for (std::size_t at = 0; at < text.size(); at += piece)
            parser.Feed(std::string_view(text).substr(at, piece));
        ParsedReport r = parser.Finish();
        // The text read back in pieces of the same size.
        r.lines = std::make_shared<DecipheredLineSource>(r.codePage, [&text, piece] {
            return DecipheredLineSource::Pieces([&text, piece, at = std::size_t{0}]() mutable {
                std::string_view next = std::string_view(text).substr(std::min(at, text.size()), piece);
                at += piece;
                return next;
            });
        });
        EXPECT_EQ(r.status, ReportStatus::kOk) << piece;
        EXPECT_EQ(r.lineCount, ParseReport(text).lineCount) << piece;
        ASSERT_EQ(r.settingsFiles.size(), 1u) << piece;
        EXPECT_EQ(SettingsFileText(r, r.settingsFiles[0]), "[Main]\r\nLanguage=EN\r\n") << piece;
        EXPECT_EQ(r.libraries.size(), 1u) << piece;
    }
}

// A settings file's text is free: lines that look like the report's structure stay in the file.
TEST(ReportParse, SettingsFileTextIsNeverTakenForStructure)
{
    std::string settings = Lines({
        "[Read ini files]",
        "**********",
        "ODD.INI",  // seven characters between frames of ten: not a file's name
        "**********",
        "[Check VirtualStore]",
        "Scanning...",
        "-DLL Found OBI32.DLL (1.0.0.0) in C:\\Fake\\",
        "-Error scanning drive C:\\: fake",
        "",
        "*****",
        "B.INI",
        "*****",
        "Scanning...",
        "lowercase=after the fake scan",
        "",
        "",
    });
    ParsedReport r = ParseReport(Header() + kProducts + kWriteTests + kVirtualStoreNone + settings + kScan);
    EXPECT_EQ(r.status, ReportStatus::kOk);
    ASSERT_EQ(r.settingsFiles.size(), 1u) << "only B.INI has a frame of its own length";
    EXPECT_EQ(r.settingsFiles[0].name, "B.INI");
    EXPECT_EQ(SettingsFileText(r, r.settingsFiles[0]), "Scanning...\r\nlowercase=after the fake scan\r\n");
    ASSERT_EQ(r.libraries.size(), 1u);
    EXPECT_EQ(r.libraries[0].version, "3.2.0.0");
    EXPECT_TRUE(r.errors.empty());
    // Before the first file, the lines with no frame of their own are shown as not understood.
    ASSERT_FALSE(r.unrecognised.empty());
    std::string first;
    ReadNumberedLines(r, r.unrecognised, [&](std::size_t, std::string_view text) { first = text; }, 1);
    EXPECT_EQ(first, "**********");
}

struct ShapeCase {
    const char* name;
    std::string text;
    ReportStatus status;
    ReportSection lastSection;
};

// Reports that end early: a failed run, a truncated file, something that is no report.
TEST(ReportParse, StatusAndHowFarTheReportGoes)
{
    std::string failed = Lines({"Unknown error:", "-Step = Check write privileges", "-Error = Access is denied", "", ""}) +
                         kProducts + "[Check write privileges]\r\n";
    std::string complete = Complete();
    const ShapeCase cases[] = {
        {"complete", complete, ReportStatus::kOk, ReportSection::kScan},
        {"failed run", failed, ReportStatus::kRunFailed, ReportSection::kWriteTests},
        // Cut inside the last scan line: the scan was reached, but the line has no end.
        {"last line unended", complete.substr(0, complete.size() - 5), ReportStatus::kCutShort, ReportSection::kScan},
        {"cut in the write tests", complete.substr(0, complete.find("CSIDL_APPDATA")), ReportStatus::kCutShort,
         ReportSection::kWriteTests},
        {"cut in the header", complete.substr(0, 60), ReportStatus::kCutShort, ReportSection::kHeader},
        {"no scan found", Header() + kProducts + kWriteTests + kVirtualStoreNone + "[Read ini files]\r\nScanning...\r\n",
         ReportStatus::kOk, ReportSection::kScan},
        {"not a report", "\x8f\x12garbage\r\nmore\r\n", ReportStatus::kNotAReport, ReportSection::kStart},
        {"empty", "", ReportStatus::kNotAReport, ReportSection::kStart},
    };
    for (const ShapeCase& c : cases) {
        ParsedReport r = ParseReport(c.text);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.lastSection, c.lastSection) << c.name;
    }

    ParsedReport r = ParseReport(failed);
    ASSERT_TRUE(r.runError);
    EXPECT_EQ(r.runError->step.text, "Check write privileges");
    EXPECT_EQ(r.runError->error.text, "Access is denied");
    EXPECT_EQ(r.runError->error.number, 3u);
    EXPECT_FALSE(r.header);
    EXPECT_TRUE(r.products && r.products->complete);
}

TEST(ReportParse, LinesOfEachStage)
{
    std::string products = Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  Unable to get folder",
                                  "-No Velmora products found", "", ""});
    std::string writeTests = Lines({
        "[Check write privileges]",
        "CSIDL_COMMON_DOCUMENTS =  Unable to get folder",
        "CSIDL_COMMON_APPDATA =  C:\\ProgramData",
        "- Directory C:\\ProgramData\\Velmora exists",
        "- Unable to create directory C:\\ProgramData\\Velmora\\VL_TestDirectory",
        "",
        "WRITE TEST KO!",
        "",
        "",
    });
    std::string virtualStore = Lines({"[Check VirtualStore]", "-Unable to delete directory C:\\VS\\Velmora", "",
                                      "VirtualStore checked!", "", ""});
    std::string settings = Lines({"[Read ini files]", "*****", "A.INI", "*****", "x=1", "*****", "B.INI", "*****"});
    std::string scan = Lines({
        "Scanning...",
        "-EXE  ",
        "-EXE Found Lumentra in box.exe in D:\\Copies in here\\",
        "",
        "",
        "-Error scanning directory C:\\Users\\ann\\AppData\\Roaming\\Velmora\\*.ini: Cannot open file",
        "-Unable to get file version of C:\\Temp\\YEX.DLL",
    });
    ParsedReport r = ParseReport(Header("WindowsServer2008 (This is a MS Windows server)") + products + writeTests +
                                 virtualStore + settings + scan);
    EXPECT_EQ(r.status, ReportStatus::kOk);
    EXPECT_TRUE(r.header->server);
    EXPECT_EQ(r.header->windowsType.value, "WindowsServer2008");
    EXPECT_FALSE(r.products->programFiles.found);
    EXPECT_TRUE(r.products->noProductsLine);
    ASSERT_EQ(r.dataFolders.size(), 2u);
    EXPECT_FALSE(r.dataFolders[0].folder.found);
    EXPECT_FALSE(r.dataFolders[0].verdict);
    EXPECT_FALSE(r.dataFolders[1].writeTestOk);
    EXPECT_EQ(r.dataFolders[1].steps.size(), 2u);
    EXPECT_EQ(r.virtualStore->kind, VirtualStoreOutcome::Kind::kUnableToDelete);
    EXPECT_EQ(r.virtualStore->path, "C:\\VS\\Velmora");
    // The listing stopped at B.INI: its text is missing, and A.INI has no closing empty line to lose.
    ASSERT_EQ(SettingsNames(r), (std::vector<std::string>{"A.INI", "B.INI"}));
    EXPECT_EQ(SettingsFileText(r, r.settingsFiles[0]), "x=1");
    EXPECT_FALSE(r.settingsFiles[1].read);
    ASSERT_EQ(r.programs.size(), 1u);
    EXPECT_EQ(r.programs[0].name, "Lumentra in box.exe");
    EXPECT_EQ(r.programs[0].folder, "D:\\Copies in here\\");
    EXPECT_EQ(r.errors.size(), 2u);
    EXPECT_TRUE(r.unrecognised.empty());
}

// A product line's path runs to its last ", version "; a line without a path names no program and
// was read as a product with an empty path.
TEST(ReportParse, ProductLines)
{
    struct Case {
        std::string line;
        std::optional<std::pair<std::string, std::string>> product;  // nothing: unrecognised
    };
    const Case cases[] = {
        {"-Found C:\\P\\Lumentra.exe, version 5.0.31.0", std::pair{"C:\\P\\Lumentra.exe", "5.0.31.0"}},
        {"-Found C:\\P, version 1\\Lumentra.exe, version 5.0", std::pair{"C:\\P, version 1\\Lumentra.exe", "5.0"}},
        {"-Found C:\\P\\Lumentra.exe", std::pair{"C:\\P\\Lumentra.exe", ""}},
        {"-Found ", std::nullopt},
        {"-Found , version 5.0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedReport r = ParseReport(Header() + Lines({"[Check program versions]", c.line, "", ""}));
        ASSERT_TRUE(r.products);
        if (!c.product) {
            EXPECT_TRUE(r.products->products.empty());
            EXPECT_EQ(r.unrecognised.size(), 1u);
            continue;
        }
        ASSERT_EQ(r.products->products.size(), 1u);
        EXPECT_EQ(r.products->products[0].path, c.product->first);
        EXPECT_EQ(r.products->products[0].version, c.product->second);
        EXPECT_TRUE(r.unrecognised.empty());
    }
}

TEST(ReportParse, SettingsFileEndings)
{
    // An empty file (its empty text and the line end after it), then one whose text ends with its
    // own line end, then the stage's closing empty line.
    std::string settings = Lines({"[Read ini files]", "*********", "EMPTY.INI", "*********", "", "*****", "E.INI",
                                  "*****", "a=1", "", ""});
    ParsedReport r = ParseReport(Header() + kProducts + kWriteTests + kVirtualStoreNone + settings + kScan);
    ASSERT_EQ(SettingsNames(r), (std::vector<std::string>{"EMPTY.INI", "E.INI"}));
    EXPECT_EQ(SettingsFileText(r, r.settingsFiles[0]), "");
    EXPECT_EQ(SettingsFileText(r, r.settingsFiles[1]), "a=1\r\n");
}

struct CodePageCase {
    const char* name;
    std::string language;  // the bytes of the language line
    unsigned codePage;
    CodePageSource source;
    std::string decodedLanguage;
};

TEST(ReportParse, CodePageFromTheLanguageLine)
{
    const CodePageCase cases[] = {
        {"Russian in cp1251", "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 (\xD0\xEE\xF1\xF1\xE8\xFF)", 1251, CodePageSource::kLanguage,
         "Русский (Россия)"},
        {"Russian in English", "Russian (Russia)", 1251, CodePageSource::kLanguage, "Russian (Russia)"},
        {"Greek in cp1253", "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC (\xC5\xEB\xEB\xDC\xE4\xE1)", 1253,
         CodePageSource::kLanguage, "Ελληνικά (Ελλάδα)"},
        {"Japanese in cp932", "\x93\xFA\x96\x7B\x8C\xEA (\x93\xFA\x96\x7B)", 932, CodePageSource::kLanguage,
         "日本語 (日本)"},
        {"German in cp1252", "Deutsch (Deutschland)", 1252, CodePageSource::kLanguage, "Deutsch (Deutschland)"},
        {"Chinese, Taiwan", "Chinese (Traditional, Taiwan)", 950, CodePageSource::kLanguage,
         "Chinese (Traditional, Taiwan)"},
        {"Serbian in Cyrillic letters", "Serbian (Cyrillic, Serbia)", 1251, CodePageSource::kLanguage,
         "Serbian (Cyrillic, Serbia)"},
        {"Malayalam is not Malay", "Malayalam (India)", 1252, CodePageSource::kUnknownLanguage, "Malayalam (India)"},
        {"unknown", "Klingon (Qo'noS)", 1252, CodePageSource::kUnknownLanguage, "Klingon (Qo'noS)"},
    };
    for (const CodePageCase& c : cases) {
        ParsedReport r = ParseReport(Header("Windows7", c.language) + kProducts);
        EXPECT_EQ(r.codePage, c.codePage) << c.name;
        EXPECT_EQ(r.codePageSource, c.source) << c.name;
        ASSERT_TRUE(r.header) << c.name;
        EXPECT_EQ(r.header->language.value, c.decodedLanguage) << c.name;
    }
}

TEST(ReportParse, CodePageOptionAndLinesBeforeTheLanguageLine)
{
    // A path in cp1251 in the product stage comes out as Cyrillic once the language line told the code page.
    std::string russian = "\xD0\xF3\xF1\xF1\xEA\xE8\xE9 (\xD0\xEE\xF1\xF1\xE8\xFF)";
    std::string products = Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\\xCF\xF0\xEE\xE3",
                                  "", ""});
    ParsedReport r = ParseReport(Header("Windows7", russian) + products);
    EXPECT_EQ(r.products->programFiles.folder, "C:\\Прог");

    ParsedReport forced = ParseReport(Header("Windows7", russian) + products, 1252);
    EXPECT_EQ(forced.codePage, 1252u);
    EXPECT_EQ(forced.codePageSource, CodePageSource::kOption);
    EXPECT_EQ(forced.products->programFiles.folder, "C:\\\xC3\x8F\xC3\xB0\xC3\xAE\xC3\xA3");

    ParsedReport failed = ParseReport(Lines({"Unknown error:", "-Step = Add header", "-Error = x", "", ""}));
    EXPECT_EQ(failed.codePage, 1252u);
    EXPECT_EQ(failed.codePageSource, CodePageSource::kNoLanguageLine);
}

// A multi-byte code page: a line cut after a lead byte must not take the next line's first bytes.
TEST(ReportParse, MultiByteLinesStayApart)
{
    std::string japanese = "\x93\xFA\x96\x7B\x8C\xEA (\x93\xFA\x96\x7B)";
    std::string products = Lines({"[Check program versions]", "CSIDL_PROGRAM_FILESX86 =  C:\\\x93\xFA\x96\x7B\x93",
                                  "-Found C:\\\x93\xFA\\Parsine.exe, version 1.0.0.0", "", ""});
    ParsedReport r = ParseReport(Header("Windows7", japanese) + products);
    EXPECT_EQ(r.codePage, 932u);
    EXPECT_EQ(r.products->programFiles.folder.substr(0, 9), "C:\\日本");
    ASSERT_EQ(r.products->products.size(), 1u);
    EXPECT_EQ(r.products->products[0].path, "C:\\日\\Parsine.exe");
}

// A line is ASCII unless a byte has its high bit, wherever that byte stands: in a whole word, in
// the last bytes read again, or in a line shorter than a word.
TEST(ReportParse, AsciiLinesOfEveryLength)
{
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::string ascii(length, '~');
        EXPECT_TRUE(IsAscii(ascii)) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string line = ascii;
            line[at] = '\x80';
            EXPECT_FALSE(IsAscii(line)) << "length " << length << ", at " << at;
        }
    }
}

// Error lines are kept by their numbers, their texts read back from the report: every line exactly
// as written (converted from the report's code page), in order; and the error lines of a scan that
// turns out to be a settings file's text go back into that text.
TEST(ReportParse, ErrorLinesReadBackExactly)
{
    const std::vector<std::string_view> errors = {
        "-Error scanning directory C:\\Caf\xe9\\*.*: Access is denied.",
        "-Error scanning drive D:\\: The device is not ready.",
        "-Unable to get file version of C:\\A\\B.DLL",
    };
    struct Case {
        const char* fault;  // what a wrong read-back would show
        std::string report;
        std::vector<std::string> errorTexts;
        std::string settingsText;
    };
    std::vector<std::string_view> scanWithErrors = {"", ""};
    scanWithErrors.insert(scanWithErrors.end(), errors.begin(), errors.end());
    std::vector<std::string_view> fakeScan = {"[Read ini files]", "*****", "A.INI", "*****", "Scanning...", "", ""};
    fakeScan.insert(fakeScan.end(), errors.begin(), errors.end());
    fakeScan.insert(fakeScan.end(), {"*****", "B.INI", "*****", "x=1", "", ""});
    const std::vector<Case> cases = {
        {"an error line's text lost, cut or left unconverted",
         Header() + kProducts + kWriteTests + kVirtualStoreNone + kSettings + kScan + Lines(scanWithErrors),
         {"-Error scanning directory C:\\Caf\u00e9\\*.*: Access is denied.",
          "-Error scanning drive D:\\: The device is not ready.", "-Unable to get file version of C:\\A\\B.DLL"},
         "[Main]\r\nLanguage=EN\r\n"},
        {"a settings file's error-like lines kept as the scan's or dropped from its text",
         Header() + kProducts + kWriteTests + kVirtualStoreNone + Lines(fakeScan) + kScan,
         {},
         "Scanning...\r\n\r\n\r\n-Error scanning directory C:\\Caf\u00e9\\*.*: Access is denied.\r\n"
         "-Error scanning drive D:\\: The device is not ready.\r\n-Unable to get file version of C:\\A\\B.DLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ParsedReport r = ParseReport(c.report);
        EXPECT_EQ(r.status, ReportStatus::kOk);
        std::vector<std::string> texts;
        ReadNumberedLines(r, r.errors, [&](std::size_t, std::string_view text) { texts.emplace_back(text); });
        EXPECT_EQ(texts, c.errorTexts);
        ASSERT_FALSE(r.settingsFiles.empty());
        EXPECT_EQ(SettingsFileText(r, r.settingsFiles[0]), c.settingsText);
    }
}

// A line longer than the parse holds (a binary file named .INI is one line of its size) is a
// settings file's text and nothing else: the lines after it keep their numbers and parts, its text
// reads back whole; elsewhere it fits nowhere, and a failed run's message that long is said to go on.
TEST(ReportParse, LineLongerThanHeldIsTextOnly)
{
    const std::string longText = "x=" + std::string(kLongestLineHeld, '\xe9') + "\r*****\nScanning...";
    const std::string settings =
        Lines({"[Read ini files]", "*****", "A.INI", "*****"}) + longText + "\r\n" + Lines({"y=2", "", ""});
    ParsedReport r = ParseReport(Header() + kProducts + kWriteTests + kVirtualStoreNone + settings + kScan);
    EXPECT_EQ(r.status, ReportStatus::kOk);
    ASSERT_EQ(r.settingsFiles.size(), 1u);
    EXPECT_EQ(r.settingsFiles[0].textLines, 3u);
    std::string utf8Long = "x=";
    for (std::size_t i = 0; i < kLongestLineHeld; ++i)
        utf8Long += "\u00e9";
    EXPECT_TRUE(SettingsFileText(r, r.settingsFiles[0]) == utf8Long + "\r*****\nScanning...\r\ny=2\r\n");
    EXPECT_EQ(r.libraries.size(), 1u);
    EXPECT_TRUE(r.unrecognised.empty());

    ParsedReport inHeader = ParseReport(Header() + std::string(kLongestLineHeld + 1, '-') + "\r\n" + kProducts +
                                        kWriteTests + kVirtualStoreNone + kSettings + kScan);
    EXPECT_EQ(inHeader.status, ReportStatus::kOk);
    EXPECT_EQ(inHeader.unrecognised.size(), 1u);

    ParsedReport failed = ParseReport(Lines({"Unknown error:", "-Step = Header"}) + "-Error = " +
                                      std::string(kLongestLineHeld * 2, 'm') + "\r\n");
    ASSERT_TRUE(failed.runError);
    EXPECT_FALSE(failed.runError->errorWhole);
    EXPECT_EQ(failed.runError->error.text, std::string(kHeldMessageBytes, 'm'));
    EXPECT_EQ(failed.runError->errorLastLine, 3u);
}
