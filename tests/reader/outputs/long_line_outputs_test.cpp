#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>

#include "reader/findings/findings.h"
#include "reader/outputs/html_escape.h"
#include "reader/outputs/html_sections.h"
#include "reader/outputs/json_output.h"
#include "reader/parse/report_line_source.h"
#include "reader/parse/report_parse.h"
#include "tests/reader/converted_text.h"
#include "tests/reader/report_samples.h"

using namespace samples;

namespace {

// A report whose one settings file's text is the given line (a binary file named .INI is one line).
std::string ReportWithSettingsLine(const std::string& line)
{
    return Header() + kProducts + kWriteTests + kVirtualStoreNone +
           Lines({"[Read ini files]", "**********", "BINARY.INI", "**********"}) + line + "\r\n\r\n\r\n" + kScan;
}

// The report parsed, its lines read back in pieces of the given size, counting the pieces handed.
struct PiecedReport {
    std::string text;
    std::size_t piece;
    unsigned codePage;
    ParsedReport report = ParseReport(text, codePage);
    int handed = 0;

    PiecedReport(std::string text, std::size_t piece, unsigned codePage)
        : text(std::move(text)), piece(piece), codePage(codePage)
    {
        report.lines = std::make_shared<DecipheredLineSource>(codePage, [this] {
            return DecipheredLineSource::Pieces([this, at = std::size_t{0}]() mutable {
                std::string_view next = std::string_view(this->text).substr(std::min(at, this->text.size()), this->piece);
                at += this->piece;
                handed += next.empty() ? 0 : 1;
                return next;
            });
        });
    }
};

// Keeps what is written, and how many pieces the report had handed when marker first reached it.
class WatchedOutput : public std::streambuf {
public:
    WatchedOutput(const int& handed, std::string marker) : handed_(handed), marker_(std::move(marker)) {}
    std::string text;
    int handedAtMarker = -1;

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        text.append(bytes, static_cast<std::size_t>(count));
        if (handedAtMarker < 0 && text.find(marker_) != std::string::npos)
            handedAtMarker = handed_;
        return count;
    }
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            const char byte = static_cast<char>(c);
            xsputn(&byte, 1);
        }
        return c;
    }

private:
    const int& handed_;
    std::string marker_;
};

std::string Json(const PiecedReport& r)
{
    std::ostringstream out;
    WriteJsonLine(out, "Dorvex.log", r.report, DeriveFindings(r.report));
    return out.str();
}

std::string SettingsSection(const PiecedReport& r)
{
    std::ostringstream out;
    WriteSettingsFilesSection(out, r.report);
    return out.str();
}

struct LineCase {
    const char* name;
    std::string line;  // as the report holds it
    unsigned codePage;
    std::string utf8;  // as it reads
};

// Every byte value between two runs of printable ASCII, as the platform's converter reads it.
LineCase EveryByteCase(const char* name, unsigned codePage)
{
    std::string line = "run before";
    for (int value = 0; value < 256; ++value)
        line += static_cast<char>(value);
    line += "run after";
    return {name, line, codePage, ConvertedWithoutTable(line, codePage)};
}

const std::vector<LineCase> kLineCases = {
    // Fault: escapes made of a piece's end and the next piece's start; a character divided between
    // pieces shown as U+FFFD; a CR at a piece's end lost or doubled.
    {"escapes", "a\"b\\c\x01\r<&>\xe9\n\r\x85\r", 1252, "a\"b\\c\x01\r<&>\xc3\xa9\n\r\xe2\x80\xa6\r"},
    {"double-byte", "\x82\xa0=\x82\xa0\r\x82\xa0\"", 932, "\xe3\x81\x82=\xe3\x81\x82\r\xe3\x81\x82\""},
    {"separators", "x\xe2\x80\xa8y\xe2\x80\xaez", 65001, "x\xe2\x80\xa8y\xe2\x80\xaez"},
    // Fault: a single-byte code page's table (one lookup a byte, runs copied at once) writing other
    // than the escape of the converted text, where a piece ends inside a run or after an escape.
    EveryByteCase("every byte, 1252", 1252),
    EveryByteCase("every byte, 1251", 1251),
    EveryByteCase("every byte, 932 (no table)", 932),
};

}  // namespace

// A settings text line read back in pieces of every size is written exactly as the whole line
// would be: the JSON's string, escaped as the JSON writer escapes a whole text, and the page's
// section, escaped as the page escapes a line.
TEST(LongSettingsLine, WrittenExactlyFromPiecesOfAnySize)
{
    for (const LineCase& c : kLineCases) {
        const std::string text = ReportWithSettingsLine(c.line);
        // The text ends with the empty line the file's text ends with.
        const std::string json = JsonLineText(nlohmann::ordered_json(c.utf8 + "\r\n"));
        const std::string page = "<pre>" + HtmlEscaped(c.utf8, LineEnds::kEscaped) + "\r\n</pre>";
        for (std::size_t piece = 1; piece <= 64; ++piece) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            PiecedReport r(text, piece, c.codePage);
            ASSERT_EQ(r.report.settingsFiles.size(), 1u);
            const std::string written = Json(r);
            EXPECT_NE(written.find(",\"text\":" + json + "}"), std::string::npos) << written;
            EXPECT_EQ(nlohmann::json::parse(written)["settings_files"][0]["text"], c.utf8 + "\r\n");
            EXPECT_NE(SettingsSection(r).find(page), std::string::npos);
        }
    }
}

// A line many times a piece long is written as it is read: its beginning reaches the output before
// the report's pieces that hold its end are read.
TEST(LongSettingsLine, WrittenAsItIsRead)
{
    std::string line = "BEGIN";
    while (line.size() < 512 * 1024)
        line += "\x01\xe9<&>\"\\ some text\r";
    const std::string text = ReportWithSettingsLine(line);
    const std::size_t piece = 4096;
    const int piecesToTheLinesEnd = static_cast<int>((text.find(line) + line.size()) / piece);
    struct Output {
        const char* name;
        std::string (*write)(const PiecedReport&, WatchedOutput&);
    };
    const std::vector<Output> outputs = {
        // Fault: the line gathered whole, converted and escaped whole, then written.
        {"json",
         [](const PiecedReport& r, WatchedOutput& watched) {
             std::ostream out(&watched);
             WriteJsonLine(out, "Dorvex.log", r.report, DeriveFindings(r.report));
             return watched.text;
         }},
        {"page", [](const PiecedReport& r, WatchedOutput& watched) {
             std::ostream out(&watched);
             WriteSettingsFilesSection(out, r.report);
             return watched.text;
         }}};
    for (const Output& output : outputs) {
        SCOPED_TRACE(output.name);
        PiecedReport r(text, piece, 1252);
        WatchedOutput watched(r.handed, "BEGIN");
        output.write(r, watched);
        ASSERT_GE(watched.handedAtMarker, 0);
        EXPECT_LT(watched.handedAtMarker, piecesToTheLinesEnd / 2);
    }
}
