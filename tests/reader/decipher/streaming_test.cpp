#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reader/codepage/code_page.h"
#include "reader/base/control_escape.h"
#include "reader/outputs/html_escape.h"
#include "reader/decipher/report_text_stream.h"
#include "report/cipher.h"
#include "report/decipher_stream.h"

namespace {

const std::string kKey = "6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F50";

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Feeds text to consume in pieces of the given size, the last one shorter.
template <typename Consume>
void InPieces(std::string_view text, std::size_t pieceSize, Consume consume)
{
    for (std::size_t at = 0; at < text.size(); at += pieceSize)
        consume(text.substr(at, pieceSize));
}

// The line with 0 to 15 printable characters before it, one after the other.
std::string LinesOfEveryLength(const std::string& line)
{
    std::string text;
    for (std::size_t length = 0; length < 16; ++length)
        text += std::string(length, 'a') + line;
    return text;
}

std::string ReadAll(ReportTextStream& stream)
{
    std::string text;
    for (std::string_view piece; !(piece = stream.Next()).empty();)
        text += piece;
    return text;
}

}  // namespace

// The tail rule makes the last partial block differ from plain CBC: pieces that end inside a block,
// on a block's end, or just after one must all give what the whole-buffer decipher gives.
TEST(DecipherStreamTest, PiecesGiveWhatTheWholeBufferGives)
{
    const std::size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 100, 1007};
    const std::size_t pieceSizes[] = {1, 3, 15, 16, 17, 64, 5000};
    for (std::size_t length : lengths) {
        const std::string plain = RandomBytes(length, static_cast<unsigned>(length));
        const std::string cipher = EncryptReport(plain, kKey, "", "SHA1");
        ASSERT_EQ(DecryptReport(cipher, kKey, "", "SHA1"), plain);
        for (std::size_t pieceSize : pieceSizes) {
            SCOPED_TRACE("length " + std::to_string(length) + ", pieces of " + std::to_string(pieceSize));
            DecipherStream stream(kKey, "", "SHA1");
            std::string result;
            InPieces(cipher, pieceSize, [&](std::string_view piece) { result += stream.Update(piece); });
            result += stream.Finish();
            EXPECT_EQ(result, plain);
        }
    }
}

// One piece larger than the block count the library takes per call, ending in a partial block.
TEST(DecipherStreamTest, PieceLargerThanOneLibraryCall)
{
    const std::string plain = RandomBytes(2 * 1024 * 1024 + 5, 7);
    const std::string cipher = EncryptReport(plain, kKey, "", "SHA1");
    DecipherStream stream(kKey, "", "SHA1");
    std::string result(stream.Update(std::string_view(cipher).substr(0, 1536 * 1024 + 3)));
    result += stream.Update(std::string_view(cipher).substr(1536 * 1024 + 3));
    result += stream.Finish();
    EXPECT_TRUE(result == plain);
}

// A character of a multi-byte code page split between two pieces must come out whole.
TEST(CodePageConverterTest, PiecesGiveWhatTheWholeTextGives)
{
    struct Case {
        unsigned codePage;
        std::string ansi;
        std::string utf8;  // empty: the platform's choice, only compared with the whole text's
    };
    const Case cases[] = {
        {1252, "Caf\xe9 \x80 5\r\n", "Caf\xc3\xa9 \xe2\x82\xac 5\r\n"},
        {1251, "\xcf\xf0\xe8\xe2\xe5\xf2\r\n", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\r\n"},
        // Shift JIS: two-byte characters whose second byte is an ASCII letter or backslash.
        {932, "C:\\\x83\x5c\x83\x74\x83\x67\\\x93\xfa\x96\x7b\x8c\xea a\r\n",
         "C:\\\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88\\\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e a\r\n"},
        {65001, "Caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80\r\n", "Caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80\r\n"},
        // A lead byte with no trail byte at the very end.
        {932, "abc\x83", ""},
        // An unassigned pair of Unified Hangul Code, which glibc's converter takes whole before it
        // fails: at the end of a piece, and followed by a line end that must stay.
        {949, "\xa2\xe8\r\nx\xa2\xe8", ""},
        // Bytes that need the table (and the page's entities) at every place in a block of sixteen
        // or eight bytes: whole, the text takes the many-at-a-time way; in short pieces, only the table.
        {1252, LinesOfEveryLength("C:\\Caf\xe9\x1b[0m\t\x7f<&>\"'\r\n"), ""},
    };
    for (const Case& c : cases) {
        const std::string whole = AnsiToUtf8(c.ansi, c.codePage);
        if (!c.utf8.empty()) {
            EXPECT_EQ(whole, c.utf8) << c.codePage;
        }
        // Whatever a code page makes of an ill-formed character, the line end after it stays.
        if (c.ansi.find("\r\n") != std::string::npos) {
            EXPECT_NE(whole.find("\r\n"), std::string::npos) << c.codePage;
        }
        for (CharacterForm form : {CharacterForm{}, CharacterForm{ShowControls}, CharacterForm{AppendHtmlEscaped}}) {
            CodePageConverter wholeConverter(c.codePage, form);
            std::string expected;
            wholeConverter.Convert(c.ansi, expected);
            wholeConverter.Finish(expected);
            if (form) {
                std::string formed;
                form(whole, formed);
                EXPECT_EQ(expected, formed);
            } else {
                EXPECT_EQ(expected, whole);
            }
            for (std::size_t pieceSize = 1; pieceSize <= 4; ++pieceSize) {
                SCOPED_TRACE("code page " + std::to_string(c.codePage) + ", pieces of " + std::to_string(pieceSize) +
                             (form == ShowControls ? ", controls shown" : form ? ", as HTML" : ""));
                CodePageConverter converter(c.codePage, form);
                std::string result;
                InPieces(c.ansi, pieceSize, [&](std::string_view piece) { converter.Convert(piece, result); });
                converter.Finish(result);
                EXPECT_EQ(result, expected);
            }
        }
    }
}

TEST(ControlEscapeTest, ControlCharactersBecomeVisible)
{
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain \\ text", "plain \\ text"},
        {"tab\tCR\rLF\n", "tab\tCR\rLF\n"},
        // A terminal colour sequence, and the sequences that set a window title or clear the screen.
        {"\x1b[31mred", "\\x1b[31mred"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {std::string("nul\0bs\b", 7), "nul\\x00bs\\x08"},
        {"del\x7f", "del\\x7f"},
        // C1 controls: U+009B is a one-character CSI to some terminals. U+00A0 and U+00E9 are text.
        {"csi\xc2\x9b" "2J", "csi\\u009b2J"},
        {"\xc2\x80\xc2\x9f", "\\u0080\\u009f"},
        {"nbsp\xc2\xa0\xc3\xa9", "nbsp\xc2\xa0\xc3\xa9"},
    };
    for (const Case& c : cases) {
        std::string shown = "before ";
        EscapeControls(c.text, shown);
        EXPECT_EQ(shown, "before " + c.shown);
    }
}

// The whole way from cipher bytes to shown text, with pieces that split blocks, the report's
// beginning, CR LF and multi-byte characters.
TEST(ReportTextStreamTest, TinyPiecesGiveTheSameText)
{
    struct Case {
        ReportTextOptions options;
        std::string plain;
        std::string text;
        bool beginsLikeReport;
        bool endsWithLineEnd;
    };
    const std::string report = "Dorvex.exe, version 1.0.0.1\r\n-Found C:\\Caf\xe9\x1b[2J\r\n";
    // The escapes come from the code page table for 1252 and after the platform's converter for 932.
    const std::string japanese = "Dorvex.exe, version 1.0.0.1\r\n-Found C:\\\x83\x5c\x1b\x83\x74\x83\x67\r\n";
    const Case cases[] = {
        {{1252, false}, report, "Dorvex.exe, version 1.0.0.1\r\n-Found C:\\Caf\xc3\xa9\\x1b[2J\r\n", true, true},
        {{1252, true}, report, report, true, true},
        {{932, false}, japanese,
         "Dorvex.exe, version 1.0.0.1\r\n-Found C:\\\xe3\x82\xbd\\x1b\xe3\x83\x95\xe3\x83\x88\r\n", true, true},
        // Cut short: inside the last line, and between CR and LF.
        {{1252, false}, "Unknown error:\r\n-Step = Sav", "Unknown error:\r\n-Step = Sav", true, false},
        {{1252, true}, "Unknown error:\r\n-Step\r", "Unknown error:\r\n-Step\r", true, false},
        // Shorter than any report's beginning.
        {{1252, false}, "Dorvex", "Dorvex", false, false},
        // Only CR LF ends a line: a lone CR or LF is shown as an escape, also where a piece ends
        // between CR and LF, and a CR at the very end.
        {{1252, false}, "\n", "\\x0a", false, false},
        {{1252, false}, "Unknown error:\r\n\ra\nb\r\r\n", "Unknown error:\r\n\\x0da\\x0ab\\x0d\r\n", true, true},
        {{1252, false}, "Unknown error:\r\n-Step\r", "Unknown error:\r\n-Step\\x0d", true, false},
        // EBCDIC (500), whose LF is the byte 0x25 and whose byte 0x0A is U+008E: its line ends are found
        // in the converted text. Fault: a table of bytes taking the bytes CR LF for the line end.
        {{500, false}, "\x0d\x25\x0d\x0a", "\r\n\\x0d\\u008e", false, true},
    };
    for (const Case& c : cases) {
        const std::string cipher = EncryptReport(c.plain, kKey, "", "SHA1");
        for (std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{17},
                                      kReportPieceSize}) {
            SCOPED_TRACE(c.plain + ", pieces of " + std::to_string(pieceSize));
            std::istringstream in(cipher);
            ReportTextStream stream(in, kKey, c.options, pieceSize);
            EXPECT_EQ(stream.BeginsLikeReport(), c.beginsLikeReport);
            EXPECT_EQ(ReadAll(stream), c.text);
            EXPECT_EQ(stream.EndsWithLineEnd(), c.endsWithLineEnd);
            EXPECT_EQ(stream.Next(), "");
        }
    }
}
