#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "reader/base/control_escape.h"
#include "reader/outputs/html_escape.h"
#include "reader/outputs/json_string.h"
#include "tests/reader/converted_text.h"
#include "tests/reader/report_samples.h"
#include "tests/reader/saved_reports_scratch.h"

using namespace samples;

namespace {

// Every byte value once, in order: no CR LF among them, so it stays one report line.
std::string EveryByte()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    return bytes;
}

// The settings line: every byte value between runs of printable ASCII, long enough that the
// program's pieces (64 KiB) end inside it, inside a run and inside the bytes that are escaped.
std::string LongLine()
{
    std::string line;
    for (int run = 0; line.size() < 200 * 1024; ++run)
        line += EveryByte() + std::string(static_cast<std::size_t>(run % 97) * 13, static_cast<char>('a' + run % 26));
    return line;
}

const std::string kErrorPrefix = "-Error scanning directory C:\\";
const std::string kErrorSuffix = "\\*: Access is denied.";

// A binary file named .INI as the settings file's one line, and an error line after the scan
// whose folder holds every byte value.
std::string ReportOf(const std::string& line)
{
    return Header() + kProducts + kWriteTests + kVirtualStoreNone +
           Lines({"[Read ini files]", "**********", "BINARY.INI", "**********"}) + line + "\r\n\r\n\r\n" + kScan +
           Lines({"", "", kErrorPrefix + EveryByte() + kErrorSuffix});
}

std::string JsonBody(const std::string& utf8)
{
    std::string body;
    AppendJsonStringBody(utf8, body);
    return body;
}

// The two lines' texts, converted without the table.
struct LineTexts {
    std::string settings;
    std::string error;
};

struct ModeCase {
    const char* name;
    std::vector<std::string> args;
    // What must stand in the output, each made by the mode's one escape function from the text.
    std::vector<std::string> (*expected)(const LineTexts& texts);
};

const ModeCase kModes[] = {
    {"plain text", {},
     [](const LineTexts& t) {
         return std::vector<std::string>{"**********\r\n" + ShownText(t.settings) + "\r\n\r\n",
                                         ShownText(t.error) + "\r\n"};
     }},
    {"findings evidence", {"--findings"},
     [](const LineTexts& t) { return std::vector<std::string>{": " + ShownText(t.error) + "\n"}; }},
    {"json", {"--json"},
     [](const LineTexts& t) {
         return std::vector<std::string>{"\"text\":\"" + JsonBody(t.settings) + "\\r\\n\"",
                                         "\"text\":\"" + JsonBody(t.error) + "\""};
     }},
    {"html", {"--html"},
     [](const LineTexts& t) {
         const std::string settings = HtmlEscaped(t.settings, LineEnds::kEscaped);
         return std::vector<std::string>{"<pre>" + settings + "\r\n</pre>",                   // its section
                                         "</a>" + settings + "\r\n",                          // the whole text
                                         "<pre>" + HtmlEscaped(t.error, LineEnds::kEscaped) + "\n</pre>"};
     }},
};

class SingleByteOutputs : public SavedReportsScratch {
protected:
    SingleByteOutputs() : SavedReportsScratch("dorvex-single-byte-test") {}
};

}  // namespace

// A single-byte code page's text goes to each output by table lookup, each byte's final form made
// once from the mode's escape function; a code page of longer characters (932) is converted, then
// escaped. Either way each mode writes exactly what its escape function makes of the converted
// text. Faults: a table built from a form that is not the mode's own, a byte written with another
// byte's entry or with its whole fixed-size entry, a run copied across a byte that is escaped, a
// piece's end inside a run or an escape writing anything twice or not at all.
TEST_F(SingleByteOutputs, EveryByteAsTheModesEscapeFunctionWritesIt)
{
    const std::string line = LongLine();
    for (unsigned codePage : {1252u, 1251u, 932u}) {
        const std::string report = Save("report-" + std::to_string(codePage) + ".log", ReportOf(line));
        const LineTexts texts{ConvertedWithoutTable(line, codePage),
                              ConvertedWithoutTable(kErrorPrefix + EveryByte() + kErrorSuffix, codePage)};
        for (const ModeCase& mode : kModes) {
            SCOPED_TRACE(std::string(mode.name) + ", code page " + std::to_string(codePage));
            std::vector<std::string> args = mode.args;
            const std::string page = (folder / "page.html").string();
            args.insert(args.end(), {"--codepage", std::to_string(codePage), report});
            if (mode.args == std::vector<std::string>{"--html"})
                args.insert(args.end(), {"-o", page});
            const ReaderResult r = Run(args);
            ASSERT_EQ(r.status, kReaderOk) << r.err;
            const std::string written = mode.args == std::vector<std::string>{"--html"} ? ReadAll(page) : r.out;
            for (const std::string& part : mode.expected(texts))
                EXPECT_NE(written.find(part), std::string::npos) << "missing: " << part.substr(0, 200);
        }
    }
}
