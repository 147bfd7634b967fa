#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/base/reader_failure.h"
#include "reader/parse/report_line_source.h"
#include "reader/parse/report_parse.h"
#include "reader/rules/ini_text.h"
#include "reader/store/report_store.h"
#include "tests/reader/report_samples.h"
#include "tests/reader/store/store_fixture.h"

using namespace samples;
using namespace std::string_literals;

namespace {

// A report whose one settings file's text is the given lines (the text ends with the empty line
// the report ends a file's text with).
std::string ReportWithSettingsText(const std::string& text)
{
    return Header() + kProducts + kWriteTests + kVirtualStoreNone +
           Lines({"[Read ini files]", "***********", "OPTIONS.INI", "***********"}) + text + "\r\n\r\n\r\n" + kScan;
}

// The report parsed, its lines read back from its bytes in pieces of the given size: a character
// or a CR LF falls across two pieces at some size.
// With failingReading, that reading of the report (counted from 1) fails once it passed the byte
// failingAt, as a report whose disk fails would.
struct PiecedReport {
    std::string text;
    std::size_t piece;
    ParsedReport report;
    int readings = 0;

    PiecedReport(std::string reportText, std::size_t pieceSize, unsigned codePage, int failingReading = 0,
                 std::size_t failingAt = 0)
        : text(std::move(reportText)), piece(pieceSize), report(ParseReport(text, codePage))
    {
        report.lines = std::make_shared<DecipheredLineSource>(codePage, [this, failingReading, failingAt] {
            const bool fails = ++readings == failingReading;
            return DecipheredLineSource::Pieces([this, fails, failingAt, at = std::size_t{0}]() mutable {
                if (fails && at > failingAt)
                    throw ReaderFailure{kReaderReportFile, "the disk failed"};
                const std::string_view next = std::string_view(text).substr(std::min(at, text.size()), piece);
                at += piece;
                return next;
            });
        });
    }
};

struct TextCase {
    const char* name;
    unsigned codePage;
    std::string report;
    // The rows that tell the text was stored right (of the report whose sha256 stands for
    // {sha256}), and their expected values.
    std::string query;
    std::vector<std::string> rows;
};

const std::vector<TextCase> kTextCases = {
    // Fault: a double-byte character divided between two pieces (of the report, or of the text as
    // written) stored as two U+FFFD; a CR LF divided between pieces lost, doubled or escaped twice;
    // a lone CR or LF inside a line, which ends an INI line, taken for a line end of the text.
    {"double-byte",
     932,
     ReportWithSettingsText("[\x82\xa0]\r\nKey = \x82\xa0\x82\xa0 \r\nlone=cr\rnext=lf\nend"),
     "SELECT s.text, k.section, k.key, k.value, k.line FROM reports r JOIN settings_files s ON s.report_id = r.id "
     "JOIN settings_keys k ON k.settings_file_id = s.id WHERE r.sha256 = '{sha256}' ORDER BY k.line, k.key",
     {"[\xe3\x81\x82]\r\nKey = \xe3\x81\x82\xe3\x81\x82 \r\nlone=cr\rnext=lf\nend\r\n|\xe3\x81\x82|Key|"
      "\xe3\x81\x82\xe3\x81\x82|81",
      "[\xe3\x81\x82]\r\nKey = \xe3\x81\x82\xe3\x81\x82 \r\nlone=cr\rnext=lf\nend\r\n|\xe3\x81\x82|end||82",
      "[\xe3\x81\x82]\r\nKey = \xe3\x81\x82\xe3\x81\x82 \r\nlone=cr\rnext=lf\nend\r\n|\xe3\x81\x82|lone|cr|82",
      "[\xe3\x81\x82]\r\nKey = \xe3\x81\x82\xe3\x81\x82 \r\nlone=cr\rnext=lf\nend\r\n|\xe3\x81\x82|next|lf|82"}},
    // Fault: what PostgreSQL's COPY reads specially (backslash, tab) taken as its escapes; a NUL
    // stored otherwise than in a text written whole (U+FFFD).
    {"escapes and NUL",
     1252,
     ReportWithSettingsText("Tab=a\tb\r\nPath=C:\\x\\\\.\r\nNul=a\0b\r\n\xe9=\xe9"s),
     "SELECT s.text, k.key, k.value FROM reports r JOIN settings_files s ON s.report_id = r.id "
     "JOIN settings_keys k ON k.settings_file_id = s.id WHERE r.sha256 = '{sha256}' ORDER BY k.line, k.key",
     {"Tab=a\tb\r\nPath=C:\\x\\\\.\r\nNul=a\xef\xbf\xbd" "b\r\n\xc3\xa9=\xc3\xa9\r\n|Tab|a\tb",
      "Tab=a\tb\r\nPath=C:\\x\\\\.\r\nNul=a\xef\xbf\xbd" "b\r\n\xc3\xa9=\xc3\xa9\r\n|Path|C:\\x\\\\.",
      "Tab=a\tb\r\nPath=C:\\x\\\\.\r\nNul=a\xef\xbf\xbd" "b\r\n\xc3\xa9=\xc3\xa9\r\n|Nul|a\xef\xbf\xbd" "b",
      "Tab=a\tb\r\nPath=C:\\x\\\\.\r\nNul=a\xef\xbf\xbd" "b\r\n\xc3\xa9=\xc3\xa9\r\n|\xc3\xa9|\xc3\xa9"}},
    // Fault: a failed run's message of several lines joined otherwise than its lines by CR LF.
    {"failed run's message",
     932,
     Lines({"Unknown error:", "-Step = Check write privileges", "-Error = Access\tis \\denied \x82\xa0",
            "in C:\\\x82\xa0", "", ""}) +
         kProducts + "[Check write privileges]\r\n",
     "SELECT run_error_message FROM reports WHERE sha256 = '{sha256}'",
     {"Access\tis \\denied \xe3\x81\x82\r\nin C:\\\xe3\x81\x82"}},
};

class LongTextStoreTest : public StoreTest {
protected:
    // A store whose texts are written in pieces of at most textBound.
    static ReportStore StoreWritingTextsUpTo(const std::string& store, std::size_t textBound)
    {
        std::unique_ptr<StoreDatabase> database = OpenStoreDatabase(store);
        database->HoldTextsUpTo(textBound);
        return ReportStore(std::move(database));
    }
    std::string StoreAlone(const ParsedReport& report)
    {
        const std::string store = NewStore();
        ReportStore reports = StoreWritingTextsUpTo(store, kTextHeldWhole);
        reports.Store(std::string(64, 'a'), {"Dorvex.log", std::nullopt}, report, {});
        reports.Commit();
        return store;
    }
};

}  // namespace

// A text read back from the report in pieces of every size, and written in pieces of every size,
// is stored exactly as the text whole, with the same key rows, in both engines.
TEST_P(LongTextStoreTest, TextOfManyPiecesStoredExactly)
{
    for (const TextCase& c : kTextCases) {
        const std::string store = NewStore();
        int stored = 0;
        for (const std::size_t bound : {std::size_t{1}, std::size_t{6}, kTextHeldWhole}) {
            // Several reports in one transaction: a long text's way must leave the next one's clear.
            ReportStore reports = StoreWritingTextsUpTo(store, bound);
            std::vector<std::pair<std::size_t, std::string>> identities;  // report pieces, sha256
            for (const std::size_t piece : {1, 2, 3, 7, 4096}) {
                std::string sha256 = std::to_string(++stored);
                sha256.insert(0, 64 - sha256.size(), '0');
                reports.Store(sha256, {sha256 + ".log", std::nullopt},
                              PiecedReport(c.report, piece, c.codePage).report, {});
                identities.emplace_back(piece, sha256);
            }
            reports.Commit();
            for (const auto& [piece, sha256] : identities) {
                SCOPED_TRACE(std::string(c.name) + ", report pieces of " + std::to_string(piece) +
                             ", text written in pieces of " + std::to_string(bound));
                std::string query = c.query;
                query.replace(query.find("{sha256}"), 8, sha256);
                EXPECT_EQ(Rows(store, query), c.rows);
            }
        }
    }
}

// A report whose reading fails inside its long text while the text is written (its second reading)
// leaves nothing of it, and the store goes on with the next report in the same transaction. Fault:
// a copy left open (PostgreSQL takes no other statement) or a blob left open (SQLite cannot commit).
TEST_P(LongTextStoreTest, ReadingThatFailsInsideALongTextLeavesNothing)
{
    const std::string store = NewStore();
    {
        ReportStore reports = StoreWritingTextsUpTo(store, 6);
        const std::string text = ReportWithSettingsText(Lines({"[Main]", "Language=EN", "Path=C:\\Data"}));
        EXPECT_THROW(reports.Store(std::string(64, '1'), {"failing.log", std::nullopt},
                                   PiecedReport(text, 16, 1252, 2, text.find("Language=EN")).report, {}),
                     ReaderFailure);
        reports.Store(std::string(64, '2'), {"whole.log", std::nullopt}, PiecedReport(text, 16, 1252).report, {});
        reports.Commit();
    }
    EXPECT_EQ(Rows(store, "SELECT r.sha256 = '" + std::string(64, '2') + "', s.text, count(k.key) FROM reports r "
                          "JOIN settings_files s ON s.report_id = r.id JOIN settings_keys k ON k.settings_file_id = s.id "
                          "GROUP BY r.sha256, s.text"),
              std::vector<std::string>{(OnPostgres() ? "t" : "1") +
                                       std::string("|[Main]\r\nLanguage=EN\r\nPath=C:\\Data\r\n\r\n|2")});
}

// An INI line is kept up to its first kLongestIniLine bytes, as the rules read it, cut before the
// character that would pass them; the next INI line of the same report line is read as usual.
// Fault: a line as long as the report (a binary file named .INI) held whole as a key's value.
TEST_P(LongTextStoreTest, IniLineKeptUpToItsFirstMiB)
{
    const std::string line = "Key=" + std::string(kLongestIniLine - 5, 'a') + "\xe9tail\nNext=1";
    const PiecedReport r(ReportWithSettingsText(line), 4096, 1252);
    const std::string store = StoreAlone(r.report);
    EXPECT_EQ(Rows(store, "SELECT key, length(value), substr(value, 1, 2) FROM settings_keys ORDER BY key"),
              (std::vector<std::string>{"Key|" + std::to_string(kLongestIniLine - 5) + "|aa", "Next|1|1"}));
    EXPECT_EQ(Rows(store, "SELECT length(text) FROM settings_files"),
              std::vector<std::string>{std::to_string(line.size() + 2)});
}

// The real reader stores a text longer than it holds whole (several MiB) exactly; SQLite keeps it
// as a BLOB of its UTF-8 bytes, which CAST(text AS TEXT) reads as text.
TEST_P(LongTextStoreTest, TextOfSeveralMiBThroughTheReader)
{
    std::string text;
    std::string expected;
    std::size_t keys = 0;
    while (text.size() <= kTextHeldWhole + 100000) {
        const std::string key = "Key" + std::to_string(++keys) + "=a\tb\\c ";
        text += key + "\xe9\r\n";
        expected += key + "\xc3\xa9\r\n";
    }
    const std::string store = NewStore();
    const std::string report = Save("long.log", ReportWithSettingsText(text));
    ReaderResult run = Run({"--store", store, report});
    ASSERT_EQ(run.status, kReaderOk) << run.err;
    EXPECT_EQ(Rows(store, "SELECT CAST(text AS TEXT) FROM settings_files"), std::vector<std::string>{expected + "\r\n"});
    EXPECT_EQ(Rows(store, "SELECT count(*) FROM settings_keys WHERE value = 'a\tb\\c \xc3\xa9'"),
              std::vector<std::string>{std::to_string(keys)});
    if (!OnPostgres())
        EXPECT_EQ(Rows(store, "SELECT typeof(text) FROM settings_files"), std::vector<std::string>{"blob"});
}

INSTANTIATE_TEST_SUITE_P(Engines, LongTextStoreTest, ::testing::Values("sqlite", "postgresql"), EngineName);
