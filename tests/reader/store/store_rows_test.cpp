#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/reader/report_samples.h"
#include "tests/reader/store/store_fixture.h"

using namespace samples;

namespace {

struct TableRows {
    std::string query;
    std::vector<std::string> rows;
};

struct RowsCase {
    const char* name;
    std::string report;
    std::vector<TableRows> tables;
};

const std::string kFailedRun =
    Lines({"Unknown error:", "-Step = Check write privileges", "-Error = Access is denied", "", ""}) + kProducts +
    "[Check write privileges]\r\n";

// A settings file as programs read it: a key before any section, blanks around names and values, a
// comment, a key written twice (each line a row), a lone LF inside a line that ends an INI line too.
const std::string kTrickySettings = Lines({
    "[Read ini files]",
    "***********",
    "OPTIONS.INI",
    "***********",
    "Loose = 1",
    "[ Main ]",
    "; a comment",
    "Language = EN ",
    "language=DE\nDataPath=C:\\Data",
    "",
    "",
});

std::vector<RowsCase> Cases()
{
    const std::string complete = Complete();
    return {
        {"complete",
         complete,
         {{"SELECT length(sha256), status, CASE WHEN cut_short THEN 1 ELSE 0 END, reached, codepage, "
           "codepage_source, program_version, program_version_1, program_version_2, program_version_3, "
           "program_version_4, performed_on, windows_type, CASE WHEN server THEN 1 ELSE 0 END, windows_version, "
           "language, date_separator, decimal_separator, thousand_separator, time_separator, run_error_step, "
           "run_error_message FROM reports",
           {"64|ok|0|drive scan|1252|language|1.0.12.1|1|0|12|1|12/14/2019 10:31:02 AM|Windows7|0|6.1|"
            "English (United States)|/|.|,|:|NULL|NULL"}},
          {"SELECT path, version, version_1, version_2, version_3, version_4, line FROM products",
           {"C:\\Program Files (x86)\\Velmora\\Lumentra.exe|5.0.31.0|5|0|31|0|17"}},
          {"SELECT position, label, folder, CASE WHEN found THEN 1 ELSE 0 END, write_test, line FROM data_folders "
           "ORDER BY position",
           {"0|CSIDL_COMMON_DOCUMENTS|C:\\Users\\Public|1|ok|21", "1|CSIDL_COMMON_APPDATA|C:\\ProgramData|1|ok|31",
            "2|CSIDL_LOCAL_APPDATA|C:\\Users\\ann\\AppData\\Local|1|ok|41",
            "3|CSIDL_APPDATA|C:\\Users\\ann\\AppData\\Roaming|1|ok|51",
            "4|CSIDL_PERSONAL|C:\\Users\\ann\\Documents|1|ok|61"}},
          {"SELECT count(*), min(line), max(line) FROM write_test_steps WHERE data_folder_position = 1", {"5|32|36"}},
          {"SELECT outcome, path, line FROM virtualstore",
           {"deleted|C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velmora|72"}},
          {"SELECT s.name, CASE WHEN s.read THEN 1 ELSE 0 END, s.line, s.text, k.section, k.key, k.value, k.line "
           "FROM settings_files s JOIN settings_keys k ON k.settings_file_id = s.id",
           {"OPTIONS.INI|1|79|[Main]\r\nLanguage=EN\r\n|Main|Language|EN|82"}},
          {"SELECT name, version, version_1, version_4, folder, line FROM libraries",
           {"OBI32.DLL|3.2.0.0|3|0|C:\\Program Files (x86)\\Velmora\\|87"}},
          {"SELECT name, folder, line FROM programs", {"Lumentra.exe|C:\\Program Files (x86)\\Velmora\\|89"}},
          {"SELECT f.position, f.code, f.severity, l.line FROM findings f JOIN finding_lines l "
           "ON l.report_id = f.report_id AND l.finding_position = f.position",
           {"0|virtualstore-copy-deleted|warning|72"}}}},
        // Stored with its status, so that a query can leave it out; what it did not reach has no rows.
        {"cut short",
         complete.substr(0, 700),
         {{"SELECT status, CASE WHEN cut_short THEN 1 ELSE 0 END, reached FROM reports",
           {"cut-short|1|write privileges"}},
          {"SELECT count(*) FROM virtualstore", {"0"}},
          {"SELECT count(*) FROM libraries", {"0"}}}},
        {"failed run",
         kFailedRun,
         {{"SELECT status, reached, windows_type, run_error_step, run_error_message FROM reports",
           {"run-failed|write privileges|NULL|Check write privileges|Access is denied"}},
          {"SELECT count(*) FROM products", {"1"}}}},
        {"settings keys as programs read them",
         Header() + kProducts + kWriteTests + kVirtualStoreNone + kTrickySettings + kScan,
         {{"SELECT k.section, k.key, k.value, k.line FROM settings_keys k ORDER BY k.line, k.key",
           {"|Loose|1|80", "Main|Language|EN|83", "Main|DataPath|C:\\Data|84", "Main|language|DE|84"}},
          {"SELECT outcome, path FROM virtualstore", {"none|NULL"}}}},
        // More rows than one INSERT takes: every full statement and the rest each row once, with
        // its own values (a statement's parameters numbered past one row's).
        {"scan of more rows than one statement takes",
         Header() + kProducts + kWriteTests + kVirtualStoreNone + kSettings + ScanOfLibraries(150),
         {{"SELECT count(*), count(DISTINCT name), min(name), max(name), sum(version_4), max(line) - min(line), "
           "min(folder) FROM libraries WHERE version = '1.0.0.' || version_4 AND name = 'LIB' || "
           "substr(CAST(1000 + version_4 AS TEXT), 2) || '.DLL'",
           {"150|150|LIB000.DLL|LIB149.DLL|11175|149|C:\\V\\"}}}},
        // A version that is not numbers keeps its text and has no numbers.
        {"version that is no number",
         Header() + kProducts + kWriteTests + kVirtualStoreNone + kSettings +
             Lines({"Scanning...", "-DLL  ", "-DLL Found OBI32.DLL (3.2a) in C:\\V\\", "-EXE  "}),
         {{"SELECT name, version, version_1, version_2, version_3, version_4 FROM libraries",
           {"OBI32.DLL|3.2a|NULL|NULL|NULL|NULL"}}}},
    };
}

}  // namespace

// Each small report stored alone: the rows each table holds for it, the same in both engines.
TEST_P(StoreTest, RowsOfEachTable)
{
    for (const RowsCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string store = NewStore();
        std::string report = Save(std::string(c.name) + ".log", c.report);
        ReaderResult r = Run({"--store", store, report});
        EXPECT_TRUE(r.status == kReaderOk || r.status == kReaderCutShort) << r.err;
        for (const TableRows& table : c.tables)
            EXPECT_EQ(Rows(store, table.query), table.rows) << table.query;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values("sqlite", "postgresql"), EngineName);
