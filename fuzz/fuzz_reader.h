#pragma once
#include <string>
#include <string_view>
#include <vector>

// What the fuzz targets share: dorvex-read run as the program runs it (RunReader, the entry point
// of every mode) on files in a scratch folder of the process, and the fixed inputs.

// The report key the targets' reports are made with, and the fixed report (the tests' imagined
// machine) to match rules against and to compare with.
inline const std::string kFuzzKey = "6F2C0E1A-93B4-4D5E-8A7F-0B1C2D3E4F50";
std::string FixedReportText();
// Plain report text enciphered as Dorvex.exe enciphers it, with kFuzzKey.
std::string Enciphered(std::string_view plain);

struct ReaderRun {
    int status;
    std::string out;
    std::string err;
};

// Writes bytes into the process's scratch folder (made on first use, removed at exit) and returns
// the path.
std::string ScratchFile(const std::string& name, std::string_view bytes);

// dorvex-read with args; its environment holds only DORVEX_REPORT_KEY=kFuzzKey, and no default
// key file. The exit status is checked to be one the README lists.
ReaderRun RunDorvexRead(const std::vector<std::string>& args);
