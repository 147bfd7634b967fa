// The one-pass writers of long texts against the paths they replace, byte for byte: a JSON string's
// inside against nlohmann's dump (replacing invalid UTF-8) followed by JsonLineText's own escapes,
// and the page's escaping against the controls' escape followed by the entities.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "reader/base/control_escape.h"
#include "reader/base/lone_line_end_escape.h"
#include "reader/codepage/code_page.h"
#include "reader/outputs/html_escape.h"
#include "reader/outputs/json_output.h"
#include "reader/outputs/json_string.h"

namespace {

std::string Utf8(char32_t code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Every kind of line that is escaped or replaced, each alone, inside plain text and at each offset of
// the eight bytes that plain ASCII is skipped by.
std::vector<std::string> TrickyLines()
{
    std::vector<std::string> pieces = {
        "", "plain ASCII text, long enough for several words of eight bytes", "\"", "\\", "/", "'", "&<>",
        // ill-formed UTF-8: stray continuation bytes, bytes that never begin a character
        "\x80", "\xBF", "\x80\x80\x80", "\xC0", "\xC1", "\xF5", "\xF8", "\xFE", "\xFF",
        // overlong forms
        "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",
        // surrogates and code points above U+10FFFF
        "\xED\xA0\x80", "\xED\xBF\xBF", "\xED\xA0\x80\xED\xB0\x80", "\xF4\x90\x80\x80", "\xF7\xBF\xBF\xBF",
        // cut short, in the middle and at the end
        "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xE2\x82" "a", "\xF0\x9F\x98" "a", "\xC3\xC3\xA9", "\xE2\xE2\x80\xAE",
        // 4-byte characters, the replacement character itself, a byte order mark
        Utf8(0x10000), Utf8(0x1F600), Utf8(0x10FFFF), Utf8(0xFFFD), Utf8(0xFEFF),
        // code points beside the escaped ones, which stay as they are
        Utf8(0xA0), Utf8(0xFF), Utf8(0x061B), Utf8(0x061D), Utf8(0x200D), Utf8(0x2010), Utf8(0x2027),
        Utf8(0x202F), Utf8(0x2065), Utf8(0x206A), Utf8(0x20AC), Utf8(0xE9)};
    for (char32_t control = 0; control <= 0x20; ++control)
        pieces.push_back(Utf8(control));
    pieces.push_back(Utf8(0x7F));
    for (char32_t c1 = 0x80; c1 <= 0x9F; ++c1)
        pieces.push_back(Utf8(c1));
    for (char32_t code : {0x061C, 0x200E, 0x200F, 0x2066, 0x2067, 0x2068, 0x2069})
        pieces.push_back(Utf8(code));
    for (char32_t code = 0x2028; code <= 0x202E; ++code)
        pieces.push_back(Utf8(code));

    std::vector<std::string> lines;
    for (const std::string& piece : pieces) {
        lines.push_back(piece);
        lines.push_back("key=" + piece + "value");
        for (std::size_t offset = 0; offset < 9; ++offset)
            lines.push_back(std::string(offset, 'x') + piece + std::string(16, 'y') + piece);
    }
    return lines;
}

// Lines of random bytes, most of them ASCII, with the bytes that begin or continue longer
// characters often enough to meet every way a sequence can go wrong.
std::vector<std::string> RandomLines()
{
    std::mt19937 random(20261217);
    const std::string likely = "ab \"\\\t\r\n\x01\x1f\x7f\x80\x9c\xbf\xc0\xc2\xc3\xd8\xdf\xe0\xe2\xed\xef\xf0\xf4\xf5\xff";
    std::vector<std::string> lines;
    for (int n = 0; n < 20000; ++n) {
        std::string line(random() % 40, '\0');
        for (char& c : line)
            c = random() % 3 ? likely[random() % likely.size()] : static_cast<char>(random() % 256);
        lines.push_back(line);
    }
    return lines;
}

std::string ReferenceJsonBody(const std::string& line)
{
    std::string dumped = JsonLineText(nlohmann::ordered_json(line));
    return dumped.substr(1, dumped.size() - 2);
}

std::string ReferenceHtml(const std::string& line)
{
    std::string visible;
    EscapeControls(line, visible);
    std::string out;
    for (char c : visible) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes)
        out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 0xF], out += ' ';
    return out;
}

TEST(TextEscapeWriters, JsonBodyIsTheDumpedStringWithItsEscapes)
{
    for (const auto& lines : {TrickyLines(), RandomLines()}) {
        // One buffer for all lines, as the writer uses it: what stands before is left alone.
        std::string buffer = "\"prefix\\u0001";
        for (const std::string& line : lines) {
            std::size_t before = buffer.size();
            AppendJsonStringBody(line, buffer);
            ASSERT_EQ(buffer.substr(before), ReferenceJsonBody(line)) << "line bytes: " << Hex(line);
        }
        EXPECT_EQ(buffer.substr(0, 13), "\"prefix\\u0001");
    }
}

TEST(TextEscapeWriters, JsonBodyEscapesAsExpected)
{
    struct Row {
        std::string line;
        std::string body;
    };
    const std::vector<Row> rows = {
        {"a\"b\\c/d", "a\\\"b\\\\c/d"},
        {"\b\f\n\r\t\x01\x1f\x7f", "\\b\\f\\n\\r\\t\\u0001\\u001f\\u007f"},
        {"\xC2\x9B" "1m", "\\u009b1m"},
        {"\xE2\x80\xAE" "x\xE2\x80\xA8\xE2\x81\xA9\xD8\x9C\xE2\x80\x8F", "\\u202ex\\u2028\\u2069\\u061c\\u200f"},
        {"\xC0\x80" "a\xED\xA0\x80" "b\xF4\x90\x80\x80" "c\xE2\x82",
         "\xEF\xBF\xBD\xEF\xBF\xBD" "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "c\xEF\xBF\xBD"},
        {"\xF0\x9F\x98\x80\xC3\xA9", "\xF0\x9F\x98\x80\xC3\xA9"},
        // Two-byte characters: U+00A0 and U+07FF stand, U+061C is escaped, a lead byte without its
        // continuation is replaced.
        {"\xC2\xA0\xD8\x9C\xDF\xBF\xC3" "A\xC3", "\xC2\xA0\\u061c\xDF\xBF\xEF\xBF\xBD" "A\xEF\xBF\xBD"},
    };
    for (const Row& row : rows) {
        std::string body;
        AppendJsonStringBody(row.line, body);
        EXPECT_EQ(body, row.body) << "line bytes: " << Hex(row.line);
    }
}

// A single-byte code page's bytes go through the table into a JSON string exactly as their converted
// text goes through AppendJsonStringBody, wherever a quote or a backslash falls in a block of bytes
// looked at at once (sixteen or eight).
TEST(TextEscapeWriters, JsonTableWritesWhatTheConvertedTextWouldBe)
{
    std::string everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte += static_cast<char>(value);
    std::vector<std::string> lines = {everyByte, "C:\\Program Files (x86)\\Velmora\\ \"quoted\" \xE9t\xE9 \x81\x9D"};
    for (std::size_t shift = 0; shift < 17; ++shift)
        lines.push_back(std::string(shift, 'a') + "\"0123456\\89abcdef\\\"" + std::string(shift, 'b'));
    for (unsigned codePage : {1252u, 1251u, 1253u, 874u}) {
        const std::optional<SingleByteTable> table = JsonStringTable(codePage);
        ASSERT_TRUE(table) << codePage;
        for (const std::string& line : lines) {
            std::string viaTable = "kept";
            table->Append(line, viaTable);
            std::string converted = "kept";
            AppendJsonStringBody(AnsiToUtf8(line, codePage), converted);
            EXPECT_EQ(viaTable, converted) << codePage << ", line bytes: " << Hex(line);
        }
    }
    EXPECT_FALSE(JsonStringTable(65001)) << "UTF-8 is no single-byte code page";
}

TEST(TextEscapeWriters, PageEscapingIsTheControlsEscapedThenTheEntities)
{
    for (const auto& lines : {TrickyLines(), RandomLines()}) {
        std::string buffer = "<&>'\"";
        for (const std::string& line : lines) {
            std::size_t before = buffer.size();
            AppendHtmlEscaped(line, buffer);
            ASSERT_EQ(buffer.substr(before), ReferenceHtml(line)) << "line bytes: " << Hex(line);
            // One line alone: its lone line ends are escaped too.
            std::string lineAlone;
            LoneLineEndEscape lineEnds;
            lineEnds.Append(ReferenceHtml(line), lineAlone);
            lineEnds.Finish(lineAlone);
            ASSERT_EQ(HtmlEscaped(line), lineAlone) << "line bytes: " << Hex(line);
        }
        EXPECT_EQ(buffer.substr(0, 5), "<&>'\"");
    }
}

}  // namespace
