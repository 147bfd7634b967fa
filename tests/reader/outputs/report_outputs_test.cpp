#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "reader/base/control_escape.h"
#include "reader/base/lone_line_end_escape.h"
#include "reader/codepage/code_page.h"
#include "reader/findings/findings.h"
#include "reader/outputs/findings_text.h"
#include "reader/outputs/html_escape.h"
#include "reader/outputs/html_list_bound.h"
#include "reader/outputs/html_output.h"
#include "reader/outputs/json_output.h"
#include "reader/parse/report_parse.h"
#include "report_format/report_lines.h"
#include "tests/reader/json_schema_check.h"
#include "tests/reader/outputs/report_json_of.h"
#include "tests/reader/quoted_findings.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

// The text as the text mode shows it (controls as escapes, lone line ends too), each character in
// form, as the program hands it to the page.
std::string Shown(const std::string& text, CharacterForm form)
{
    std::string controls;
    form(AnsiToUtf8(text, 1252), controls);
    std::string shown;
    LoneLineEndEscape lineEnds;
    lineEnds.Append(controls, shown);
    lineEnds.Finish(shown);
    return shown;
}

// pieceSize: how the whole text at the page's end is handed over, as the deciphering gives it.
std::string Page(const std::string& text, std::size_t pieceSize = std::string::npos)
{
    ParsedReport report = ParseReport(text);
    std::ostringstream out;
    WriteHtmlPage(out, "a<b>.log", report, QuotedFindings(report, text),
                  [&](CharacterForm form, const std::function<void(std::string_view)>& write) {
                      const std::string shown = Shown(text, form);
                      for (std::size_t at = 0; at < shown.size(); at += pieceSize)
                          write(std::string_view(shown).substr(at, pieceSize));
                  });
    return out.str();
}

}  // namespace

TEST(ReportFindingsText, HeaderFactsThenFindingsWithEvidence)
{
    ParsedReport report = ParseReport(Complete());
    std::ostringstream out;
    WriteFindingsText(out, "Dorvex.log", report, QuotedFindings(report, Complete()));
    EXPECT_EQ(out.str(),
              "Dorvex.log: ok\n"
              "  Dorvex 1.0.12.1, performed on 12/14/2019 10:31:02 AM\n"
              "  Windows7 6.1, English (United States), code page 1252; separators: date / decimal . thousand , "
              "time :\n"
              "  warning virtualstore-copy-deleted: A VirtualStore copy of the program folder existed and was deleted: "
              "the Velmora programs had been writing into their program folder under file virtualisation, and what "
              "they kept there is gone.\n"
              "            line 72: -Directory C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files "
              "(x86)\\Velmora deleted\n");

    report = ParseReport(Complete().substr(0, Complete().find("CSIDL_COMMON_APPDATA")));
    out.str("");
    WriteFindingsText(out, "cut.log", report, DeriveFindings(report));
    EXPECT_NE(out.str().find("\n  The report was cut short in the write privileges stage; it has no drive scan.\n"),
              std::string::npos)
        << out.str();
}

TEST(ReportHtml, EverythingFromTheReportIsEscaped)
{
    std::string page = Page(Header() + kProducts + kWriteTests + kVirtualStoreNone + kHostileSettings + kScan);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("a<b>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("EVIL&amp;&#39;.INI"), std::string::npos);
    EXPECT_NE(page.find("title=&quot;quoted&quot; &amp; &#39;single&#39;\\x01"), std::string::npos);
    EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
    EXPECT_EQ(page.find("src=\""), std::string::npos) << "nothing is loaded from outside";
    EXPECT_EQ(page.find("href="), std::string::npos);
}

TEST(ReportHtml, Escaping)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&#39;f"},
        {"line\r\nnext\ttab", "line\r\nnext\ttab"},
        // A settings file's lone LF and CR went onto the page raw, starting a line of its own there.
        {"Language=EN\nfake line\rover\r", "Language=EN\\x0afake line\\x0dover\\x0d"},
        {"bell\x07 del\x7F", "bell\\x07 del\\x7f"},
        {"csi\xC2\x9B", "csi\\u009b"},  // U+009B, a C1 control some terminals and viewers obey
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(HtmlEscaped(text), escaped) << text;
}

// The whole text at the page's end arrives in pieces, as the deciphering gives it.
TEST(ReportHtml, ReportTextInPiecesOfAnySize)
{
    std::string text = Complete();
    std::string whole = Page(text);
    EXPECT_NE(whole.find("in C:\\Program Files (x86)\\Velmora\\\r\n</pre>"), std::string::npos);
    for (std::size_t piece : {1u, 2u, 3u})
        EXPECT_EQ(Page(text, piece), whole) << piece;
}

namespace {

// One library in five places and two versions: evidence lines 79 to 83 (1.0, 2.0, 2.0, 1.0, 2.0).
std::string ManyCopies()
{
    std::string text = Header() + kProducts + kWriteTests + kVirtualStoreNone + "[Read ini files]\r\nScanning...\r\n-DLL  \r\n";
    for (const char* version : {"1.0", "2.0", "2.0", "1.0", "2.0"})
        text += std::string("-DLL Found OBI32.DLL (") + version + ") in C:\\F\\\r\n";
    return text + "-EXE  \r\n";
}

}  // namespace

TEST(ReportFindingsText, ManyLinesOnePerVersionTheRestCounted)
{
    const std::string text = ManyCopies();
    ParsedReport report = ParseReport(text);
    std::ostringstream out;
    WriteFindingsText(out, "Dorvex.log", report, QuotedFindings(report, text));
    EXPECT_NE(out.str().find("            line 79: -DLL Found OBI32.DLL (1.0) in C:\\F\\  (2 lines with this version)\n"
                             "            line 80: -DLL Found OBI32.DLL (2.0) in C:\\F\\  (3 lines with this version)\n"
                             "            ... and 3 more lines\n"),
              std::string::npos)
        << out.str();
}

TEST(ReportHtml, EvidenceFoldedAndLinkedToTheWholeText)
{
    const std::string text = ManyCopies();
    for (std::size_t pieceSize : {std::string::npos, std::size_t{1}, std::size_t{7}}) {
        std::string page = Page(text, pieceSize);
        EXPECT_NE(page.find("<li><a class=\"line-number\" href=\"#L79\">line 79</a><code>-DLL Found OBI32.DLL (1.0) "
                            "in C:\\F\\</code> <span class=\"count\">2 lines with this version</span></li>"),
                  std::string::npos);
        std::size_t folded = page.find("<details class=\"folded\"><summary>3 more lines</summary>");
        ASSERT_NE(folded, std::string::npos);
        for (const char* link : {"href=\"#L81\"", "href=\"#L82\"", "href=\"#L83\""})
            EXPECT_GT(page.find(link), folded) << link;
        // Every line of the whole text has its anchor, counted as the parser counts.
        std::size_t anchors = 0;
        for (std::size_t at = page.find("<a id=\"L"); at != std::string::npos; at = page.find("<a id=\"L", at + 1))
            ++anchors;
        EXPECT_EQ(anchors, ParseReport(text).lineCount) << "pieces of " << pieceSize;
        EXPECT_NE(page.find("<a id=\"L1\"></a>Dorvex.exe, version 1.0.12.1\r\n<a id=\"L2\"></a>\r\n"), std::string::npos);
        EXPECT_NE(page.find("<a id=\"L80\"></a>-DLL Found OBI32.DLL (2.0) in C:\\F\\\r\n"), std::string::npos);
    }
}

namespace {

// Longer lists than the page shows: a settings file of 251 lines (with its closing empty line), one library on 700 lines in 300
// versions, 250 programs and 210 error lines.
std::string LongLists()
{
    std::string text = Header() + kProducts + kWriteTests + kVirtualStoreNone +
                       Lines({"[Read ini files]", "*******", "BIG.INI", "*******", "[Main]"});
    for (int i = 1; i < 250; ++i)
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    text += "\r\n\r\nScanning...\r\n-DLL  \r\n";
    for (int i = 0; i < 700; ++i)
        text += "-DLL Found OBI32.DLL (1." + std::to_string(i % 300) + ") in C:\\F" + std::to_string(i) + "\\\r\n";
    text += "-EXE  \r\n";
    for (int i = 0; i < 250; ++i)
        text += "-EXE Found Tool" + std::to_string(i) + ".exe in C:\\P\\\r\n";
    text += "\r\n\r\n";
    for (int i = 0; i < 210; ++i)
        text += "-Error scanning directory C:\\D" + std::to_string(i) + "\\: Access denied\r\n";
    return text;
}

std::size_t Occurrences(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The text of line number in the page's whole report text (after its anchor).
std::string AnchoredLine(const std::string& page, std::size_t number)
{
    const std::string anchor = "<a id=\"L" + std::to_string(number) + "\"></a>";
    const std::size_t at = page.find(anchor);
    if (at == std::string::npos)
        return "(no anchor L" + std::to_string(number) + ")";
    const std::size_t start = at + anchor.size();
    return page.substr(start, page.find("\r\n", start) - start);
}

std::string More(std::size_t more, const char* what, std::size_t line)
{
    return "<p class=\"more\">" + std::to_string(more) + " more " + what + " not shown here (the first: <a href=\"#L" +
           std::to_string(line) + "\">line " + std::to_string(line) + "</a>)";
}

}  // namespace

// Each long list shows the page's bound, then how many more there are with a link to the first of
// them in the whole report text, which holds every line.
TEST(ReportHtml, LongListsBoundedWithTheRestLinked)
{
    const std::string text = LongLists();
    const std::string page = Page(text);
    const std::size_t settingsText = 1 + std::count(text.begin(), text.begin() + text.find("[Main]"), '\n');
    const std::size_t firstLibrary = 1 + std::count(text.begin(), text.begin() + text.find("-DLL Found"), '\n');
    const std::size_t firstProgram = 1 + std::count(text.begin(), text.begin() + text.find("-EXE Found"), '\n');
    const std::size_t firstError = 1 + std::count(text.begin(), text.begin() + text.find("-Error scanning"), '\n');
    struct Case {
        std::string section;  // from this text to the next "</section>"
        std::string shownLast, notShown;
        std::string more;
        std::string linkedLine;
    };
    const Case cases[] = {
        {"id=\"settings-files\"", "Key199=199", "Key200=", More(51, "lines of this file", settingsText + 200),
         "Key200=200"},
        {"id=\"libraries\"", "C:\\F199\\", "C:\\F200\\", More(500, "libraries", firstLibrary + 200),
         "-DLL Found OBI32.DLL (1.200) in C:\\F200\\"},
        {"id=\"programs\"", "Tool199.exe", "Tool200.exe", More(50, "programs", firstProgram + 200),
         "-EXE Found Tool200.exe in C:\\P\\"},
        {"id=\"errors\"", "C:\\D199\\", "C:\\D200\\", More(10, "error lines", firstError + 200),
         "-Error scanning directory C:\\D200\\: Access denied"},
        // One line per version shown, then the other 400 folded: 200 of each listed.
        {"data-code=\"component-versions-differ\"", "(1.199)", "(1.200)", More(100, "lines", firstLibrary + 200),
         "-DLL Found OBI32.DLL (1.200) in C:\\F200\\"},
        {"<summary>400 more lines</summary>", "in C:\\F499\\", "in C:\\F500\\", More(200, "lines", firstLibrary + 500),
         "-DLL Found OBI32.DLL (1.200) in C:\\F500\\"},
    };
    for (const Case& c : cases) {
        const std::size_t begin = page.find(c.section);
        ASSERT_NE(begin, std::string::npos) << c.section;
        const std::string section = page.substr(begin, page.find("</section>", begin) - begin);
        EXPECT_NE(section.find(c.shownLast), std::string::npos) << c.section;
        EXPECT_EQ(section.find(c.notShown), std::string::npos) << c.section;
        EXPECT_NE(section.find(c.more), std::string::npos) << c.section << "\n" << section.substr(section.rfind("<p"));
        const std::size_t link = std::stoul(c.more.substr(c.more.find("#L") + 2));
        EXPECT_EQ(AnchoredLine(page, link), c.linkedLine) << c.section;
    }
    const std::string libraries = page.substr(page.find("id=\"libraries\""));
    EXPECT_EQ(Occurrences(libraries.substr(0, libraries.find("</table>")), "<tr"), 1 + kPageListBound);
    EXPECT_NE(page.find("<td rowspan=\"200\"><code>OBI32.DLL</code>"), std::string::npos);

    // Every link on the page goes to a line of the whole report text, and every line has its anchor.
    const std::size_t lines = ParseReport(text).lineCount;
    for (std::size_t at = page.find("href=\"#L"); at != std::string::npos; at = page.find("href=\"#L", at + 1)) {
        const std::size_t number = std::stoul(page.substr(at + 8));
        EXPECT_TRUE(number >= 1 && number <= lines) << number;
        EXPECT_NE(page.find("<a id=\"L" + std::to_string(number) + "\"></a>"), std::string::npos) << number;
    }
    EXPECT_EQ(Occurrences(page, "<a id=\"L"), lines);
}

// Lines that fit nowhere are kept by their numbers only; every output shows them with their own
// text, read back from the report, and the page lists the first ones.
TEST(ReportOutputs, LinesThatFitNowhereShownWithTheirText)
{
    std::vector<std::string> junk;
    for (int i = 0; i < 250; ++i)
        junk.push_back("junk <b>" + std::to_string(i) + "</b>");
    std::vector<std::string_view> views(junk.begin(), junk.end());
    const std::string text = Header() + kProducts + Lines(views) + kWriteTests + kVirtualStoreNone + kSettings + kScan;
    const std::size_t first = 1 + std::count(text.begin(), text.begin() + text.find("junk <b>0"), '\n');
    ParsedReport report = ParseReport(text);
    ASSERT_EQ(report.unrecognised.size(), 250u);

    nlohmann::json object = nlohmann::json::parse(JsonOf(report));
    ASSERT_EQ(object["unrecognised_lines"].size(), 250u);
    EXPECT_EQ(object["unrecognised_lines"][0], nlohmann::json({{"line", first}, {"text", "junk <b>0</b>"}}));
    EXPECT_EQ(object["unrecognised_lines"][249], nlohmann::json({{"line", first + 249}, {"text", "junk <b>249</b>"}}));

    std::ostringstream summary;
    WriteFindingsText(summary, "Dorvex.log", report, DeriveFindings(report));
    EXPECT_NE(summary.str().find("250 line(s) fit nowhere in a report's layout (first: line " + std::to_string(first) + ")"),
              std::string::npos)
        << summary.str();

    const std::string page = Page(text);
    EXPECT_NE(page.find("line " + std::to_string(first + 199) + ": junk &lt;b&gt;199&lt;/b&gt;\n"), std::string::npos);
    EXPECT_EQ(page.find(": junk &lt;b&gt;200&lt;"), std::string::npos);
    EXPECT_NE(page.find(More(50, "such lines", first + 200)), std::string::npos);
}

// A failed run's message of any length: the parsed report holds its beginning, the JSON gives it
// whole, read back, and the finding and the page say that it goes on.
TEST(ReportOutputs, LongFailedRunMessageHeldInPartGivenWhole)
{
    std::string message = "Access is denied \xC3\xA9";  // a character of two bytes across the bound
    for (int i = 0; message.size() < 3 * kHeldMessageBytes; ++i)
        message += "\r\nline " + std::to_string(i) + " \xC3\xA9";
    const std::string text = ErrorBlock<char>("Check write privileges", message) + kProducts;
    ParsedReport report = ParseReport(text);
    ASSERT_TRUE(report.runError);
    EXPECT_FALSE(report.runError->errorWhole);
    EXPECT_LE(report.runError->error.text.size(), kHeldMessageBytes);
    EXPECT_TRUE(message.starts_with(report.runError->error.text));
    EXPECT_NE(static_cast<unsigned char>(message[report.runError->error.text.size()]) & 0xC0, 0x80)
        << "held up to a whole character";

    nlohmann::json object = nlohmann::json::parse(JsonOf(report));
    EXPECT_EQ(object["run_error"]["step"], "Check write privileges");
    EXPECT_EQ(object["run_error"]["error"], message);

    const std::vector<Finding> findings = DeriveFindings(report);
    ASSERT_FALSE(findings.empty());
    EXPECT_NE(findings[0].message.find("... (the message goes on in the report). "), std::string::npos);
    EXPECT_NE(Page(text).find("the whole message: lines 3 to " + std::to_string(report.runError->errorLastLine)),
              std::string::npos);

    // A short one is held whole and shown as it stands.
    ParsedReport shortRun = ParseReport(ErrorBlock<char>("Check write privileges", "Access is denied.") + kProducts);
    EXPECT_TRUE(shortRun.runError->errorWhole);
    EXPECT_EQ(nlohmann::json::parse(JsonOf(shortRun))["run_error"]["error"], "Access is denied.");
}

// The libraries' table goes by name without case, each name's copies in report order, whatever
// order the names' lines come in; the page's bound may end the table inside a later name.
TEST(ReportHtml, LibrariesTableByNameUpToTheBound)
{
    std::string text = Header() + kProducts + kWriteTests + kVirtualStoreNone +
                       Lines({"[Read ini files]", "Scanning...", "-DLL  "});
    const std::size_t firstLibrary = 1 + std::count(text.begin(), text.end(), '\n');
    for (int i = 0; i < 150; ++i) {
        if (i < 100)
            text += std::string(i % 2 ? "-DLL Found zeta.dll" : "-DLL Found Zeta.DLL") + " (1.0) in C:\\Z" +
                    std::to_string(i) + "\\\r\n";
        text += "-DLL Found ALPHA.DLL (2." + std::to_string(i % 2) + ") in C:\\A" + std::to_string(i) + "\\\r\n";
    }
    text += "-EXE  \r\n";
    const std::string page = Page(text);
    const std::string table = page.substr(page.find("id=\"libraries\""));
    const std::string rows = table.substr(0, table.find("</table>"));
    EXPECT_EQ(Occurrences(rows, "<tr"), 1 + kPageListBound);
    const std::size_t alpha = rows.find("<td rowspan=\"150\"><code>ALPHA.DLL</code> <span class=\"mark\">");
    const std::size_t zeta = rows.find("<td rowspan=\"50\"><code>ZETA.DLL</code></td>");
    ASSERT_NE(alpha, std::string::npos);
    ASSERT_NE(zeta, std::string::npos);
    EXPECT_LT(rows.find("C:\\A0\\"), rows.find("C:\\A149\\"));
    EXPECT_LT(rows.find("C:\\A149\\"), zeta);
    EXPECT_LT(zeta, rows.find("C:\\Z49\\"));
    EXPECT_EQ(rows.find("C:\\Z50\\"), std::string::npos);
    // Z50 comes after the first 50 pairs of lines.
    EXPECT_NE(table.find(More(50, "libraries", firstLibrary + 100)), std::string::npos);
    EXPECT_EQ(AnchoredLine(page, firstLibrary + 100), "-DLL Found Zeta.DLL (1.0) in C:\\Z50\\");
}
