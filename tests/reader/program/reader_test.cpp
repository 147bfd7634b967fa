/*
 * Runs the reader against a small report enciphered with kKey and checks where the key comes from
 * and what form it must have, how wrong keys and foreign files are refused, how text is converted
 * from a code page to UTF-8 or left raw by --raw, how output files are written, usage errors,
 * escaping of terminal controls, cut-short and empty reports, and byte-order marks in key files.
 * Before each test the fixture puts the right key in environment and saves the report. Tests
 * choose a key source by clearing or changing environment, or by passing a default key file to
 * Run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "reader/program/reader.h"
#include "report/cipher.h"
#include "tests/reader/reader_scratch.h"

namespace {

namespace fs = std::filesystem;

// The ANSI (code page 1252) report: 0xE9 is "é".
const std::string kReport = "Dorvex.exe, version 1.0.0.1\r\n\r\n-Found C:\\Caf\xe9\\Parsine.exe\r\n";
// kReport converted from code page 1252: the single byte 0xE9 becomes the two UTF-8 bytes C3 A9.
// This is the expected output whenever no code page is given.
const std::string kReportUtf8 = "Dorvex.exe, version 1.0.0.1\r\n\r\n-Found C:\\Caf\xc3\xa9\\Parsine.exe\r\n";

using Result = ReaderResult;

class ReaderTest : public ReaderScratch {
protected:
    ReaderTest() : ReaderScratch("dorvex-reader-test")
    {
        // The right key in the environment is the default source for every test, unless a test
        // clears or changes it.
        environment = {{"DORVEX_REPORT_KEY", kKey}};
        reportPath = WriteFile("Dorvex.log", EncryptReport(kReport, kKey, "", "SHA1"));
    }

    // defaultKeyFile stands for the build's own key file, and stays empty unless a test needs it.
    Result Run(const std::vector<std::string>& args, const std::string& defaultKeyFile = "")
    {
        return RunReaderWith(args, defaultKeyFile, false);
    }

    std::string reportPath;
};

}  // namespace

TEST_F(ReaderTest, DeciphersWithTheKeyFromTheEnvironmentAndPrintsUtf8)
{
    Result r = Run({reportPath});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    EXPECT_EQ(r.out, kReportUtf8);
    EXPECT_EQ(r.err, "");
}

TEST_F(ReaderTest, KeySources)
{
    // The trailing newline has to be tolerated for this file to be accepted as a key.
    const std::string keyFile = WriteFile("key.txt", kKey + "\n");  // as the build writes it
    // Well formed but not the key the report was enciphered with, as the NotAReport status below
    // shows.
    const std::string wrongKey = "6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F51";

    // With the environment empty, only the key files can supply the key.
    environment.clear();
    EXPECT_EQ(Run({"--key-file", keyFile, reportPath}).out, kReportUtf8);
    EXPECT_EQ(Run({"--key-file=" + keyFile, reportPath}).out, kReportUtf8);
    // Without either, the build's own key file.
    EXPECT_EQ(Run({reportPath}, keyFile).out, kReportUtf8);

    // The explicit file wins over the environment, the environment over the build's file.
    environment["DORVEX_REPORT_KEY"] = wrongKey;
    // The explicit key file beats a wrong key in the environment.
    EXPECT_EQ(Run({"--key-file", keyFile, reportPath}).status, kReaderOk);
    // The wrong key in the environment beats the right key in the build's file, so deciphering
    // fails.
    EXPECT_EQ(Run({reportPath}, keyFile).status, kReaderNotAReport);
}

TEST_F(ReaderTest, MissingKeyIsReported)
{
    environment.clear();
    // No environment key and a default key file that does not exist. The message must point to the
    // environment variable.
    Result r = Run({reportPath}, (folder / "no-such-key.txt").string());
    EXPECT_EQ(r.status, kReaderNoKey);
    EXPECT_NE(r.err.find("DORVEX_REPORT_KEY"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    // A key file named on the command line that does not exist is named in the message.
    r = Run({"--key-file", (folder / "no-such-key.txt").string(), reportPath});
    EXPECT_EQ(r.status, kReaderNoKey);
    EXPECT_NE(r.err.find("no-such-key.txt"), std::string::npos) << r.err;
}

// A key of the wrong form would decipher into noise: refuse it and say why, without echoing it.
TEST_F(ReaderTest, MalformedKeyIsRefusedWithoutShowingIt)
{
    const std::string malformed[] = {
        "6f2c0e1a-93b4-4d5e-8a7f-0b1c2d3e4f50",    // lower case
        "{6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F50}",  // braces
        "6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F5",     // 35 characters
        "6F2C0E1A93B4-4D5E-8A7F-0B1C2D3E4F50-",    // hyphens misplaced
        "6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4G50",    // not hexadecimal
    };
    for (const std::string& key : malformed) {
        SCOPED_TRACE(key);
        environment["DORVEX_REPORT_KEY"] = key;
        Result r = Run({reportPath});
        EXPECT_EQ(r.status, kReaderBadKey);
        EXPECT_NE(r.err.find("malformed"), std::string::npos) << r.err;
        // A refused key must never appear in the error text.
        EXPECT_EQ(r.err.find(key), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ReaderTest, WrongKeyOrForeignFileIsNotPrintedUnlessForced)
{
    environment["DORVEX_REPORT_KEY"] = "6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F51";
    Result r = Run({reportPath});
    EXPECT_EQ(r.status, kReaderNotAReport);
    EXPECT_NE(r.err.find("key is wrong"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    // --force writes whatever the wrong key produced. Its length still equals that of the plain
    // report, and standard error mentions --force.
    r = Run({"--force", "--raw", reportPath});
    EXPECT_EQ(r.status, kReaderOk);
    EXPECT_EQ(r.out.size(), kReport.size());
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;

    // A file that is no report at all, with the right key.
    environment["DORVEX_REPORT_KEY"] = kKey;
    // The right key on a file that was never enciphered still gives NotAReport.
    EXPECT_EQ(Run({WriteFile("notes.txt", "Dorvex.exe, version 1 in plain text")}).status, kReaderNotAReport);
}

TEST_F(ReaderTest, ReportOfAFailedRunIsAccepted)
{
    // A failed run's report opens with "Unknown error:" instead of the version line. Because it is
    // plain ASCII, the output equals the input.
    const std::string report = "Unknown error:\r\n-Step = Check write privileges\r\n-Error = Access denied\r\n";
    Result r = Run({WriteFile("failed.log", EncryptReport(report, kKey, "", "SHA1"))});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    EXPECT_EQ(r.out, report);
}

TEST_F(ReaderTest, MissingOrUnreadableReportFile)
{
    Result r = Run({(folder / "missing.log").string()});
    EXPECT_EQ(r.status, kReaderReportFile);
    EXPECT_NE(r.err.find("missing.log"), std::string::npos) << r.err;

    fs::create_directories(folder / "folder.log");
    // A folder with a report-like name is refused just like a missing file.
    EXPECT_EQ(Run({(folder / "folder.log").string()}).status, kReaderReportFile);
}

TEST_F(ReaderTest, CodePageAndRawOutput)
{
    // 0xE9 is "é" in 1252 and "й" in 1251; --raw leaves the byte alone.
    EXPECT_EQ(Run({reportPath}).out, kReportUtf8);
    Result cyrillic = Run({"--codepage", "1251", reportPath});
    // With code page 1251, 0xE9 is U+0439, whose UTF-8 form is D0 B9.
    EXPECT_NE(cyrillic.out.find("Caf\xd0\xb9\\"), std::string::npos) << cyrillic.err;
    EXPECT_EQ(Run({"--raw", reportPath}).out, kReport);

    // 12345 is a number, but not a known code page, so it is a usage error and the message repeats
    // it.
    Result unknown = Run({"--codepage", "12345", reportPath});
    EXPECT_EQ(unknown.status, kReaderUsage);
    EXPECT_NE(unknown.err.find("12345"), std::string::npos) << unknown.err;
}

TEST_F(ReaderTest, OutputFile)
{
    // An earlier text at the name is replaced whole; nothing is left beside it.
    const fs::path output = folder / "report.txt";
    // The earlier text is longer than the new output, so any leftover tail would show in the
    // comparison below.
    WriteFile("report.txt", "an earlier, longer text that must not survive in part");
    Result r = Run({"-o", output.string(), reportPath});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    EXPECT_EQ(r.out, "");
    std::ifstream file(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), kReportUtf8);
    std::vector<std::string> names;
    // Only the report and the output remain, with no temporary file left in the folder.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Dorvex.log", "report.txt"}));

    // A missing parent folder is an output error, not a usage error.
    EXPECT_EQ(Run({"-o", (folder / "missing" / "report.txt").string(), reportPath}).status, kReaderOutput);
    // A folder at the name is no place for the text, and stays as it was.
    fs::create_directory(folder / "a-folder");
    EXPECT_EQ(Run({"-o", (folder / "a-folder").string(), reportPath}).status, kReaderOutput);
    EXPECT_TRUE(fs::is_directory(folder / "a-folder"));
    EXPECT_TRUE(fs::is_empty(folder / "a-folder"));
}

TEST_F(ReaderTest, UsageErrors)
{
    // No report at all; two reports in plain mode; an unknown option; a code page that is not a
    // number; code page 0; and -o or --key-file without its value.
    const std::vector<std::string> cases[] = {
        {},
        {reportPath, reportPath},
        {"--frobnicate", reportPath},
        {"--codepage", "cp1252", reportPath},
        {"--codepage", "0", reportPath},
        {reportPath, "-o"},
        {"--key-file"},
    };
    for (const auto& args : cases) {
        Result r = Run(args);
        EXPECT_EQ(r.status, kReaderUsage) << r.err;
        // Every usage error points the user to --help and prints nothing on standard output.
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A key typed on the command line would be visible to every user of the machine.
TEST_F(ReaderTest, KeyOnTheCommandLineIsRefused)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--key", kKey, reportPath}, std::vector<std::string>{"--key=" + kKey, reportPath}}) {
        Result r = Run(args);
        EXPECT_EQ(r.status, kReaderUsage);
        EXPECT_NE(r.err.find("--key-file"), std::string::npos) << r.err;
        // The refused key must never appear in the error text, which points the user to --key-file
        // instead.
        EXPECT_EQ(r.err.find(kKey), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ReaderTest, Help)
{
    Result r = Run({"--help"});
    EXPECT_EQ(r.status, kReaderOk);
    EXPECT_NE(r.out.find("Usage: dorvex-read"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

// What a customer's machine put in a report must not drive the support engineer's terminal.
TEST_F(ReaderTest, ControlCharactersAreShownAsEscapesUnlessRaw)
{
    // The Title line holds an escape sequence that sets the terminal title, ended by BEL, followed
    // by a clear-screen sequence.
    const std::string report = "Dorvex.exe, version 1.0.0.1\r\n[Main]\r\nTitle=\x1b]0;pwned\x07\x1b[2J\r\n";
    const std::string path = WriteFile("escapes.log", EncryptReport(report, kKey, "", "SHA1"));
    Result r = Run({path});
    EXPECT_EQ(r.status, kReaderOk) << r.err;
    // ESC and BEL appear as \x1b and \x07, while the CR LF line ends pass through unchanged.
    EXPECT_EQ(r.out, "Dorvex.exe, version 1.0.0.1\r\n[Main]\r\nTitle=\\x1b]0;pwned\\x07\\x1b[2J\r\n");
    EXPECT_EQ(Run({"--raw", path}).out, report);
}

// A finished report always ends with CR LF; one that does not lost its end on the way.
TEST_F(ReaderTest, ReportCutShortIsWrittenWithAWarning)
{
    // Dropping the last 5 bytes removes "exe\r\n", so the report ends at "Parsine." with no CR LF.
    const std::string report = kReport.substr(0, kReport.size() - 5);
    const std::string path = WriteFile("cut.log", EncryptReport(report, kKey, "", "SHA1"));
    Result r = Run({"--raw", path});
    // The cut report is still written whole. Only the status and the warning on standard error
    // mark it as cut short.
    EXPECT_EQ(r.status, kReaderCutShort);
    EXPECT_EQ(r.out, report);
    EXPECT_NE(r.err.find("cut short"), std::string::npos) << r.err;

    const fs::path output = folder / "cut.txt";
    // Writing to a file gives the same status and the same bytes as writing to standard output.
    EXPECT_EQ(Run({"--raw", "-o", output.string(), path}).status, kReaderCutShort);
    std::ifstream file(output, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), report);
}

TEST_F(ReaderTest, EmptyFileIsCalledEmpty)
{
    Result r = Run({WriteFile("empty.log", "")});
    EXPECT_EQ(r.status, kReaderNotAReport);
    EXPECT_NE(r.err.find("is empty"), std::string::npos) << r.err;
    // An empty file gets its own message, which must not blame the key.
    EXPECT_EQ(r.err.find("key"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// Windows editors may save the key file with a byte-order mark.
TEST_F(ReaderTest, KeyFileWithAByteOrderMark)
{
    environment.clear();
    // A UTF-8 byte-order mark and a CR LF ending around the key are both accepted.
    Result utf8 = Run({"--key-file", WriteFile("bom.txt", "\xEF\xBB\xBF" + kKey + "\r\n"), reportPath});
    EXPECT_EQ(utf8.status, kReaderOk) << utf8.err;
    EXPECT_EQ(utf8.out, kReportUtf8);

    std::string utf16 = "\xFF\xFE";
    // UTF-16LE: after the FF FE mark, each ASCII character is followed by a zero byte.
    for (char c : kKey)
        utf16 += std::string{c, '\0'};
    Result wide = Run({"--key-file", WriteFile("utf16.txt", utf16), reportPath});
    // The UTF-16 key file is refused as a bad key, and the message names the byte-order mark.
    EXPECT_EQ(wide.status, kReaderBadKey);
    EXPECT_NE(wide.err.find("byte-order mark"), std::string::npos) << wide.err;
    EXPECT_EQ(wide.out, "");
}
