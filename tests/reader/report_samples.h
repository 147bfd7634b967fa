/*
 * Builds report text from fixed pieces, each ending its lines in CR LF and closing with blank
 * lines, so tests can join them after Header in order and leave out or swap a section. Complete
 * and CompleteOf join every section into one report, and the tests encrypt such text before
 * handing it to the reader. The rules tests match the product line, version and Windows type here
 * word for word, so changing a piece changes what they expect.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Pieces of reports as Dorvex.exe writes them (ANSI text, CR LF line ends), to be put together
// by the tests of the reader's parser and outputs.
namespace samples {

// Each line followed by CR LF.
inline std::string Lines(const std::vector<std::string_view>& lines)
{
    // An empty entry still adds CR LF, which gives the blank lines that close each section.
    std::string text;
    for (std::string_view line : lines)
        text.append(line).append("\r\n");
    return text;
}

// The Windows type, language and separators can be set per report; the defaults give the Windows7
// header the rules tests match.
inline std::string Header(std::string_view windowsType = "Windows7", std::string_view language = "English (United States)",
                          std::string_view decimal = ".", std::string_view thousand = ",")
{
    return "Dorvex.exe, version 1.0.12.1\r\n\r\nPerformed on: 12/14/2019 10:31:02 AM\r\n\r\n"
           "MS Windows type = " + std::string(windowsType) + "\r\nMS Windows version = 6.1\r\n\r\n"
           "MS Windows language = " + std::string(language) + "\r\n-Date Separator = /\r\n"
           "-Decimal Separator = " + std::string(decimal) + "\r\n-Thousand Separator = " + std::string(thousand) +
           "\r\n-Time Separator = :\r\n\r\n\r\n";
}

// The one product line; the product rule's range ">= 5.0, < 5.1" matches its version 5.0.31.0.
inline const std::string kProducts = Lines({
    "[Check program versions]",
    "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)",
    "-Found C:\\Program Files (x86)\\Velmora\\Lumentra.exe, version 5.0.31.0",
    "",
    "",
});

// One folder's write test: the label and folder, then the create and delete steps on target, then
// the success line and two blank lines.
inline std::string WriteTest(std::string_view label, std::string_view folder, std::string_view target)
{
    std::string t(target);
    return Lines({std::string(label) + " =  " + std::string(folder), "- Directory " + t + " exists",
                  "- Directory " + t + "\\VL_TestDirectory created",
                  "- File " + t + "\\VL_TestDirectory\\VL_TestFile.txt created",
                  "- File " + t + "\\VL_TestDirectory\\VL_TestFile.txt deleted",
                  "- Directory " + t + "\\VL_TestDirectory removed", "", "Write test ok!", "", ""});
}

// Every write test but the first; kWriteTests puts it after the section heading and the first
// test.
inline const std::string kWriteTestsAfterFirst =
    WriteTest("CSIDL_COMMON_APPDATA", "C:\\ProgramData", "C:\\ProgramData\\Velmora") +
    WriteTest("CSIDL_LOCAL_APPDATA", "C:\\Users\\ann\\AppData\\Local", "C:\\Users\\ann\\AppData\\Local\\Velmora") +
    WriteTest("CSIDL_APPDATA", "C:\\Users\\ann\\AppData\\Roaming", "C:\\Users\\ann\\AppData\\Roaming\\Velmora") +
    WriteTest("CSIDL_PERSONAL", "C:\\Users\\ann\\Documents", "C:\\Users\\ann\\Documents\\My Velmora Projects");

inline const std::string kWriteTests =
    "[Check write privileges]\r\n" +
    WriteTest("CSIDL_COMMON_DOCUMENTS", "C:\\Users\\Public", "C:\\Users\\Public\\Velmora") + kWriteTestsAfterFirst;

// One deleted copy, whose line is the evidence of the built-in virtualstore-copy-deleted finding.
inline const std::string kVirtualStoreDeleted = Lines({
    "[Check VirtualStore]",
    "-Directory C:\\Users\\ann\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Velmora deleted",
    "",
    "VirtualStore checked!",
    "",
    "",
});

// The same section with nothing found.
inline const std::string kVirtualStoreNone = Lines({"[Check VirtualStore]", "", "VirtualStore checked!", "", ""});

inline const std::string kSettings = Lines({
    "[Read ini files]",
    "***********",
    "OPTIONS.INI",
    "***********",
    "[Main]",
    "Language=EN",
    "",
    "",
});

// One library and one program found, each under its own heading.
inline const std::string kScan = Lines({
    "Scanning...",
    "-DLL  ",
    "-DLL Found OBI32.DLL (3.2.0.0) in C:\\Program Files (x86)\\Velmora\\",
    "-EXE  ",
    "-EXE Found Lumentra.exe in C:\\Program Files (x86)\\Velmora\\",
});

// A scan of count libraries LIB000.DLL... of versions 1.0.0.0, 1.0.0.1...
inline std::string ScanOfLibraries(int count)
{
    std::string scan = Lines({"Scanning...", "-DLL  "});
    for (int i = 0; i < count; ++i) {
        // Pads the number to three digits: for i = 7, 1007 becomes "1007", and substr(1) gives
        // "007", so the name is LIB007.DLL.
        const std::string number = std::to_string(1000 + i).substr(1);
        scan += "-DLL Found LIB" + number + ".DLL (1.0.0." + std::to_string(i) + ") in C:\\V\\\r\n";
    }
    return scan + Lines({"-EXE  "});
}

// The report of the imagined machine with one product and a VirtualStore copy, on the given
// Windows type.
inline std::string CompleteOf(std::string_view windowsType)
{
    // The sections in the order the reader's tests expect, with only the Windows type varying.
    return Header(windowsType) + kProducts + kWriteTests + kVirtualStoreDeleted + kSettings + kScan;
}

inline std::string Complete()
{
    return CompleteOf("Windows7");
}

// The error block of a run that failed at the program versions' step with the given error text.
inline std::string FailedRun(const std::string& error)
{
    // The error block as it stands alone, with the step name fixed and only the error text given.
    return Lines({"Unknown error:", "-Step = Check program versions", "-Error = " + error, "", ""});
}

}  // namespace samples
