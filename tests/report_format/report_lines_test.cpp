/*
 * Checks that ReportLayoutParser can read back each kind of report line the program writes with
 * every field intact, using seven rows of awkward values. WholeReport builds one complete report
 * per row, with the stages in their order: header and block end, program versions, write
 * privileges, virtual store, settings files, then the scan and its errors. Parse converts that
 * UTF-16 text to UTF-8 and hands the parser one CRLF-ended line at a time before calling End. The
 * first test runs each row once per StoreOutcome, and the second puts an error block in front of a
 * short report.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "reader/parse/report_layout.h"
#include "reader/parse/report_line_source.h"
#include "report_format/report_append.h"
#include "report_format/report_lines.h"

// Round trip: a report composed by the program's own line-making functions, in UTF-16 as the
// program holds it, read back by the reader's parser field by field. Values are put where the
// parser has to find where one field ends and the next begins.

namespace {

// The report as UTF-8, as the reader sees it after the code page conversion.
std::string Utf8(std::wstring_view text)
{
    std::string utf8;
    // Walks UTF-16 code units, and a high surrogate also consumes the next unit, so i can advance
    // by two in one pass.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size())  // a UTF-16 surrogate pair (Windows)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
        // One byte below 0x80, two below 0x800, three below 0x10000, else four, so U+00E9 becomes
        // 0xC3 0xA9.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// Line numbers start at 1 and count only CRLF-ended lines; text after the last CRLF is never
// passed to Line and only clears lastLineEnded.
ParsedReport Parse(const std::wstring& report)
{
    ParsedReport parsed;
    ReportLayoutParser parser(parsed);
    const std::string text = Utf8(report);
    std::size_t number = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        parser.Line(++number, std::string_view(text).substr(start, end - start));
    // An empty text also counts as ended, since start and size are both 0.
    parsed.lastLineEnded = start == text.size();
    parser.End();
    parsed.lineCount = number;
    parsed.lines = LinesOfText(text, 65001);  // the text is UTF-8 already
    return parsed;
}

// Where the values come from on a customer's machine: folders, file names, texts of failures.
struct Values {
    const char* fault;      // what the case would catch
    std::wstring folder;    // a folder path, without trailing backslash
    std::wstring name;      // a file name that the scan or the settings stage may meet
    std::wstring text;      // a free text: a failure's message, a header value, a settings file's line
    wchar_t separator;      // a regional settings separator
};

// 3 + 520 + 13 characters, 536 in all, past the 500 that its row's fault names.
const std::wstring kLongFolder = L"C:\\" + std::wstring(520, L'x') + L"\\Velmora Data";

// Each row's fault names the confusion it provokes, and the same folder, name and text recur in
// every line kind; the last row also brings a 600-character text.
const Values kCases[] = {
    {"blanks and brackets", L"C:\\Program Files (x86)", L"LUMENTRA.EXE", L"Access is denied.", L' '},
    {"\" in \" in the folder and the name", L"D:\\Old in Velmora\\x in y", L"Lumentra in 2024.exe",
     L"Found in D:\\ in the end", L','},
    {"\") in \" and \" (\" in the folder", L"D:\\a) in b (copy)\\c) in d", L"Parsine (2).exe", L"x) in y", L'.'},
    {"\" - \" as in a step line", L"C:\\a - b\\- c", L"Tabrolt - old.exe", L"- Unable to - x", L'-'},
    {"\"=\" and \" = \" as in a label", L"C:\\x=y\\a = b", L"Nomerand=8.exe", L"key = value", L'='},
    {"non-ASCII text", L"C:\\Caf\u00e9\\\u0141\u00f3d\u017a \u263a \u20ac", L"Caf\u00e9 \u263a.exe",
     L"Fran\u00e7ais (France) \U0001F600", L'\u00a0'},
    {"more than 500 characters", kLongFolder, L"Lumentra.exe", std::wstring(600, L'y'), L'\''},
};

// The settings stage's display name: a to z upper-cased.
std::wstring DisplayName(std::wstring name)
{
    // Only ASCII a to z change, so "Café ☺.exe.ini" becomes "CAFé ☺.EXE.INI".
    for (wchar_t& c : name)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - L'a' + L'A');
    return name;
}

// The enumerator order is relied on: the first test indexes its kinds array with
// static_cast<int>(store).
enum class StoreOutcome { kDeleted, kUnableToDelete, kErrorDeleting };

// Every kind of line, in the order and through the log operation the stages use.
class ReportWriter {
public:
    void Line(std::wstring_view text) { AppendToReport(log, text, false, true); }
    void Empty() { Line(L""); }
    // The label goes in unended, so the value that follows shares its line, and the parser must
    // then split the label from a folder that may itself hold " = ".
    void Folder(std::string_view folder, std::wstring_view value)
    {
        AppendToReport<wchar_t>(log, FolderLabel<wchar_t>(folder), false, false);
        AppendToReport(log, value, true, true);
    }
    void Heading(std::string_view step) { Line(HeadingLine<wchar_t>(step)); }

    std::wstring log;
};

std::wstring WholeReport(const Values& v, StoreOutcome store)
{
    ReportWriter w;
    w.Heading(kStepCheckProgramVersions);
    w.Folder(kProgramFilesFolder, v.folder);
    w.Line(ProductFoundLine<wchar_t>(v.folder + L"\\Velmora\\" + v.name, L"5.0.31.0"));
    w.Empty();
    w.Empty();

    w.Heading(kStepCheckWritePrivileges);
    // Each data folder gets an identical block, with one passing step, one failed create step and
    // a false verdict, matching the per-folder checks in the first test.
    for (std::string_view folder : kDataFolders) {
        const std::wstring target = v.folder + L"\\Velmora";
        w.Folder(folder, v.folder);
        w.Line(WriteStepLine<wchar_t>(WriteStep::kDirectoryExists, target));
        w.Line(WriteStepLine<wchar_t>(WriteStep::kUnableToCreateDirectory, target + L"\\VL_TestDirectory"));
        w.Empty();
        w.Line(WriteTestVerdictLine<wchar_t>(false));
        w.Empty();
        w.Empty();
    }
    // The personal folder comes after the loop with no path, which is why the parser yields
    // kDataFolders.size() + 1 folders and the last one is not found.
    w.Folder(kPersonalFolder, ReportText<wchar_t>(kUnableToGetFolder));

    w.Heading(kStepCheckVirtualStore);
    const std::wstring copy = v.folder + L"\\VirtualStore\\" + v.name;
    // kDeleted has its own line maker, while the other two outcomes share PrefixedLine with
    // different prefixes, and the parser must still tell them apart.
    if (store == StoreOutcome::kDeleted)
        w.Line(VirtualStoreDeletedLine<wchar_t>(copy));
    else
        w.Line(PrefixedLine<wchar_t>(
            store == StoreOutcome::kUnableToDelete ? kVirtualStoreUnableToDeletePrefix : kVirtualStoreErrorPrefix, copy));
    w.Empty();
    w.Line(ReportText<wchar_t>(kVirtualStoreCheckedLine));
    w.Empty();
    w.Empty();

    w.Heading(kStepReadIniFiles);
    // The stage lists only what its search "*.ini" finds.
    const std::wstring settingsName = DisplayName(v.name + L".ini");
    // The frame lines are sized by the display name's length, which counts UTF-16 units.
    w.Line(SettingsFrameLine<wchar_t>(settingsName.size()));
    w.Line(settingsName);
    w.Line(SettingsFrameLine<wchar_t>(settingsName.size()));
    w.log += L"[Main]\r\n" + v.text + L"\r\n";  // the file's text brings its own line ends
    w.Empty();
    w.Empty();

    w.Line(ReportText<wchar_t>(kScanningLine));
    // Scan lines carry the folder with a trailing backslash, and the test expects the parsed
    // folders to keep it.
    const std::wstring folder = v.folder + L"\\";
    w.Line(ScanGroupLine<wchar_t>(kLibraryGroup));
    w.Line(LibraryFoundLine<wchar_t>(L"VL_MAP_TETHER.DLL", L"3.2.0.0", folder));
    w.Line(ScanGroupLine<wchar_t>(kProgramGroup));
    w.Line(ProgramFoundLine<wchar_t>(v.name, folder));
    w.Empty();
    w.Empty();
    // Both scan errors end with the free text after the path, so the end of the path must be found
    // even when the text holds backslashes or " in ".
    w.Line(ScanErrorLine<wchar_t>(kScanFolderErrorPrefix, folder + L"*.*", v.text));
    w.Line(ScanErrorLine<wchar_t>(kScanDriveErrorPrefix, L"E:\\", v.text));
    w.Line(PrefixedLine<wchar_t>(kNoFileVersionPrefix, folder + L"OBI32.DLL"));

    // Fields in the order the checks read them: program version, performed-on, Windows type,
    // server flag, Windows version, language, then the date, decimal, thousand and time
    // separators, all set to the row's separator.
    HeaderValues<wchar_t> header{L"1.0.12.1", v.text, v.name, true, L"6.1", v.text,
                                 v.separator, v.separator, v.separator, v.separator};
    return HeaderText(header) + ReportText<wchar_t>(kBlockEnd) + w.log;
}

}  // namespace

// Seven rows by three outcomes give 21 reports, each parsed from scratch.
TEST(ReportLines, EveryKindOfLineReadsBackItsFields)
{
    for (const Values& v : kCases) {
        for (StoreOutcome store : {StoreOutcome::kDeleted, StoreOutcome::kUnableToDelete, StoreOutcome::kErrorDeleting}) {
            SCOPED_TRACE(v.fault);
            const ParsedReport r = Parse(WholeReport(v, store));
            const std::string folder = Utf8(v.folder), name = Utf8(v.name), text = Utf8(v.text);
            const std::string separator = Utf8(std::wstring(1, v.separator));

            EXPECT_EQ(r.status, ReportStatus::kOk);
            // The streamed entry is evaluated only when the expectation fails, that is, only when
            // the list is not empty.
            EXPECT_TRUE(r.unrecognised.empty()) << "line " << r.unrecognised[0];

            ASSERT_TRUE(r.header);
            EXPECT_EQ(r.header->programVersion.value, "1.0.12.1");
            EXPECT_EQ(r.header->performedOn.value, text);
            EXPECT_EQ(r.header->windowsType.value, name);
            EXPECT_TRUE(r.header->server);
            EXPECT_EQ(r.header->windowsVersion.value, "6.1");
            EXPECT_EQ(r.header->language.value, text);
            for (const HeaderField* field : {&r.header->dateSeparator, &r.header->decimalSeparator,
                                             &r.header->thousandSeparator, &r.header->timeSeparator})
                EXPECT_EQ(field->value, separator);
            // This holds for every row, so no value, not even the 600-character text, adds a
            // header line or splits one.
            EXPECT_EQ(r.header->timeSeparator.line, 12u);

            ASSERT_TRUE(r.products);
            EXPECT_TRUE(r.products->complete);
            EXPECT_EQ(r.products->programFiles.label, kProgramFilesFolder);
            EXPECT_EQ(r.products->programFiles.folder, folder);
            EXPECT_TRUE(r.products->programFiles.found);
            ASSERT_EQ(r.products->products.size(), 1u);
            EXPECT_EQ(r.products->products[0].path, folder + "\\Velmora\\" + name);
            EXPECT_EQ(r.products->products[0].version, "5.0.31.0");

            ASSERT_EQ(r.dataFolders.size(), kDataFolders.size() + 1);
            for (std::size_t i = 0; i < kDataFolders.size(); ++i) {
                const DataFolder& data = r.dataFolders[i];
                EXPECT_EQ(data.folder.label, kDataFolders[i]);
                EXPECT_EQ(data.folder.folder, folder);
                ASSERT_EQ(data.steps.size(), 2u);
                // Step 0 is the directory-exists line and must not count as failed; step 1 is the
                // create failure.
                EXPECT_FALSE(IsFailedWriteStep(data.steps[0].text));
                EXPECT_TRUE(IsFailedWriteStep(data.steps[1].text));
                EXPECT_EQ(data.steps[1].text, "- Unable to create directory " + folder + "\\Velmora\\VL_TestDirectory");
                ASSERT_TRUE(data.verdict);
                EXPECT_FALSE(data.writeTestOk);
            }
            EXPECT_FALSE(r.dataFolders.back().folder.found);
            EXPECT_EQ(r.dataFolders.back().folder.folder, kUnableToGetFolder);

            ASSERT_TRUE(r.virtualStore);
            const VirtualStoreOutcome::Kind kinds[] = {VirtualStoreOutcome::Kind::kDeleted,
                                                       VirtualStoreOutcome::Kind::kUnableToDelete,
                                                       VirtualStoreOutcome::Kind::kErrorDeleting};
            EXPECT_EQ(r.virtualStore->kind, kinds[static_cast<int>(store)]);
            EXPECT_EQ(r.virtualStore->path, folder + "\\VirtualStore\\" + name);

            ASSERT_EQ(r.settingsFiles.size(), 1u);
            EXPECT_EQ(r.settingsFiles[0].name, Utf8(DisplayName(v.name + L".ini")));
            // The rebuilt text must equal what WholeReport appended, including the line end that
            // the file's own text brought.
            EXPECT_EQ(SettingsFileText(r, r.settingsFiles[0]), "[Main]\r\n" + text + "\r\n");
            EXPECT_TRUE(r.settingsFiles[0].read);

            ASSERT_EQ(r.libraries.size(), 1u);
            EXPECT_EQ(r.libraries[0].name, "VL_MAP_TETHER.DLL");
            EXPECT_EQ(r.libraries[0].version, "3.2.0.0");
            EXPECT_EQ(r.libraries[0].folder, folder + "\\");
            ASSERT_EQ(r.programs.size(), 1u);
            EXPECT_EQ(r.programs[0].name, name);
            EXPECT_EQ(r.programs[0].folder, folder + "\\");
            ASSERT_EQ(r.errors.size(), 3u);
            std::string firstError;
            // firstError is overwritten on each callback, so this holds only if the last line
            // handed over is the folder scan error.
            ReadNumberedLines(r, r.errors, [&](std::size_t, std::string_view line) { firstError = line; }, 1);
            EXPECT_EQ(firstError, "-Error scanning directory " + folder + "\\*.*: " + text);
        }
    }
}

TEST(ReportLines, ErrorBlockReadsBackStepAndMessage)
{
    for (const Values& v : kCases) {
        SCOPED_TRACE(v.fault);
        ReportWriter w;
        w.Heading(kStepCheckProgramVersions);
        w.Folder(kProgramFilesFolder, v.folder);
        // ErrorBlock gets the step's report text and the row's free text as the message.
        const ParsedReport r = Parse(ErrorBlock<wchar_t>(ReportText<wchar_t>(kStepCheckProgramVersions), v.text) + w.log);
        EXPECT_EQ(r.status, ReportStatus::kRunFailed);
        ASSERT_TRUE(r.runError);
        EXPECT_EQ(r.runError->step.text, kStepCheckProgramVersions);
        EXPECT_EQ(r.runError->error.text, Utf8(v.text));
        ASSERT_TRUE(r.products);
        EXPECT_EQ(r.products->programFiles.folder, Utf8(v.folder));
        EXPECT_TRUE(r.unrecognised.empty());
    }
}
