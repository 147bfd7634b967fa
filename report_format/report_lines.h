#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Every text that Dorvex.exe writes into a report, kept once: the program composes its lines from
// here in UTF-16, dorvex-read recognises them from here in UTF-8. The texts are ASCII, so they are
// held as narrow text and made in either width by ReportText; the line-making functions take the
// character type of the caller (wchar_t in the program, char in the reader and its tests).
// Values from the machine (paths, names, versions, messages) go into a line unchanged.

template <class Char>
using ReportString = std::basic_string<Char>;
template <class Char>
using ReportValue = std::basic_string_view<Char>;

// An ASCII text of this file in the caller's width.
template <class Char>
ReportString<Char> ReportText(std::string_view ascii)
{
    return ReportString<Char>(ascii.begin(), ascii.end());
}

// prefix + value: most lines are one fixed text followed by one value.
template <class Char>
ReportString<Char> PrefixedLine(std::string_view prefix, ReportValue<Char> value)
{
    return ReportText<Char>(prefix).append(value);
}

// Every line ends with CR LF; a block put in front of the report ends with its own line end and two
// empty lines.
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kBlockEnd = "\r\n\r\n\r\n";

// --- The header: twelve lines, the last without its line end ---

inline constexpr std::string_view kProgramVersionPrefix = "Dorvex.exe, version ";
inline constexpr std::string_view kPerformedOnPrefix = "Performed on: ";
inline constexpr std::string_view kWindowsTypePrefix = "MS Windows type = ";
inline constexpr std::string_view kServerSuffix = " (This is a MS Windows server)";
inline constexpr std::string_view kWindowsVersionPrefix = "MS Windows version = ";
inline constexpr std::string_view kLanguagePrefix = "MS Windows language = ";
inline constexpr std::string_view kDateSeparatorPrefix = "-Date Separator = ";
inline constexpr std::string_view kDecimalSeparatorPrefix = "-Decimal Separator = ";
inline constexpr std::string_view kThousandSeparatorPrefix = "-Thousand Separator = ";
inline constexpr std::string_view kTimeSeparatorPrefix = "-Time Separator = ";

template <class Char>
struct HeaderValues {
    ReportString<Char> programVersion;  // the version text of the program's file
    ReportString<Char> performedOn;     // date and time in the user's format
    ReportString<Char> windowsType;     // the release name
    bool server = false;
    ReportString<Char> windowsVersion;  // major + "." + minor
    ReportString<Char> language;
    Char dateSeparator{}, decimalSeparator{}, thousandSeparator{}, timeSeparator{};
};

template <class Char>
ReportString<Char> HeaderText(const HeaderValues<Char>& values)
{
    const ReportString<Char> end = ReportText<Char>(kLineEnd);
    auto line = [](std::string_view prefix, ReportValue<Char> value) { return PrefixedLine<Char>(prefix, value); };
    auto separator = [&line](std::string_view prefix, const Char& value) { return line(prefix, {&value, 1}); };
    ReportString<Char> text = line(kProgramVersionPrefix, values.programVersion) + end + end;
    text += line(kPerformedOnPrefix, values.performedOn) + end + end;
    text += line(kWindowsTypePrefix, values.windowsType);
    if (values.server)
        text += ReportText<Char>(kServerSuffix);
    text += end;
    text += line(kWindowsVersionPrefix, values.windowsVersion) + end + end;
    text += line(kLanguagePrefix, values.language) + end;
    text += separator(kDateSeparatorPrefix, values.dateSeparator) + end;
    text += separator(kDecimalSeparatorPrefix, values.decimalSeparator) + end;
    text += separator(kThousandSeparatorPrefix, values.thousandSeparator) + end;
    text += separator(kTimeSeparatorPrefix, values.timeSeparator);
    return text;
}

// --- The error block of a failed run, put in front of the report instead of the header ---

inline constexpr std::string_view kErrorBlockFirstLine = "Unknown error:";
inline constexpr std::string_view kErrorStepPrefix = "-Step = ";
inline constexpr std::string_view kErrorMessagePrefix = "-Error = ";

template <class Char>
ReportString<Char> ErrorBlock(ReportValue<Char> step, ReportValue<Char> message)
{
    return ReportText<Char>(kErrorBlockFirstLine) + ReportText<Char>(kLineEnd) +
           PrefixedLine<Char>(kErrorStepPrefix, step) + ReportText<Char>(kLineEnd) +
           PrefixedLine<Char>(kErrorMessagePrefix, message) + ReportText<Char>(kBlockEnd);
}

// --- The steps of a run: the first four begin with their name as a heading ---

inline constexpr std::string_view kStepCheckProgramVersions = "Check program versions";
inline constexpr std::string_view kStepCheckWritePrivileges = "Check write privileges";
inline constexpr std::string_view kStepCheckVirtualStore = "Check VirtualStore";
inline constexpr std::string_view kStepReadIniFiles = "Read ini files";
inline constexpr std::string_view kStepScanDrives = "Scan drives";
inline constexpr std::string_view kStepAddHeader = "Add header";
// The drive scan's heading is not its step name.
inline constexpr std::string_view kScanningLine = "Scanning...";

template <class Char>
ReportString<Char> HeadingLine(std::string_view step)
{
    return ReportText<Char>("[") + ReportText<Char>(step) + ReportText<Char>("]");
}

// --- Folder lines: label, then " " + the folder or kUnableToGetFolder (two calls of the log) ---

inline constexpr std::string_view kProgramFilesFolder = "CSIDL_PROGRAM_FILESX86";
inline constexpr std::string_view kCommonDocumentsFolder = "CSIDL_COMMON_DOCUMENTS";
inline constexpr std::string_view kCommonAppDataFolder = "CSIDL_COMMON_APPDATA";
inline constexpr std::string_view kLocalAppDataFolder = "CSIDL_LOCAL_APPDATA";
inline constexpr std::string_view kAppDataFolder = "CSIDL_APPDATA";
inline constexpr std::string_view kPersonalFolder = "CSIDL_PERSONAL";
// The write-privilege stage's folders, in report order.
inline constexpr std::array<std::string_view, 5> kDataFolders = {
    kCommonDocumentsFolder, kCommonAppDataFolder, kLocalAppDataFolder, kAppDataFolder, kPersonalFolder};
inline constexpr std::string_view kUnableToGetFolder = "Unable to get folder";

// The label form of the log ends with " = " itself; the value form adds one more blank.
template <class Char>
ReportString<Char> FolderLabel(std::string_view folder)
{
    return ReportText<Char>(folder) + ReportText<Char>(" = ");
}

// --- The product versions stage ---

inline constexpr std::string_view kProductFoundPrefix = "-Found ";
inline constexpr std::string_view kProductVersionSeparator = ", version ";
inline constexpr std::string_view kNoProductsLine = "-No Velmora products found";

template <class Char>
ReportString<Char> ProductFoundLine(ReportValue<Char> path, ReportValue<Char> version)
{
    return PrefixedLine<Char>(kProductFoundPrefix, path) + ReportText<Char>(kProductVersionSeparator) +
           ReportString<Char>(version);
}

// --- The write test of one data folder: its steps, then the verdict ---

// Every step line begins with this; the failing ones go on with "Unable to ".
inline constexpr std::string_view kWriteStepPrefix = "- ";

enum class WriteStep {
    kDirectoryExists,
    kDirectoryMissing,
    kDirectoryCreated,
    kUnableToCreateDirectory,
    kUnableToCreateFile,
    kFileCreated,
    kUnableToDeleteFile,
    kFileDeleted,
    kDirectoryRemoved,
    kUnableToRemoveDirectory,
};

struct WriteStepText {
    std::string_view before;  // after kWriteStepPrefix, before the path
    std::string_view after;   // after the path
    bool failed;
};

// In the order of WriteStep.
inline constexpr std::array<WriteStepText, 10> kWriteStepTexts = {{
    {"Directory ", " exists", false},
    {"Directory ", " does not exist", false},
    {"Directory ", " created", false},
    {"Unable to create directory ", "", true},
    {"Unable to create file ", "", true},
    {"File ", " created", false},
    {"Unable to delete file ", "", true},
    {"File ", " deleted", false},
    {"Directory ", " removed", false},
    {"Unable to remove directory ", "", true},
}};
static_assert(static_cast<std::size_t>(WriteStep::kUnableToRemoveDirectory) + 1 == kWriteStepTexts.size());

template <class Char>
ReportString<Char> WriteStepLine(WriteStep step, ReportValue<Char> path)
{
    const WriteStepText& text = kWriteStepTexts[static_cast<std::size_t>(step)];
    return ReportText<Char>(kWriteStepPrefix) + PrefixedLine<Char>(text.before, path) + ReportText<Char>(text.after);
}

// A step line that says a step failed ("- Unable to create directory ...").
bool IsFailedWriteStep(std::string_view line);

inline constexpr std::string_view kWriteTestOk = "Write test ok!";
inline constexpr std::string_view kWriteTestKo = "WRITE TEST KO!";

template <class Char>
ReportString<Char> WriteTestVerdictLine(bool ok)
{
    return ReportText<Char>(ok ? kWriteTestOk : kWriteTestKo);
}

// --- The VirtualStore stage: one line about the program folder's copy when it existed ---

inline constexpr std::string_view kVirtualStoreDeletedPrefix = "-Directory ";
inline constexpr std::string_view kVirtualStoreDeletedSuffix = " deleted";
inline constexpr std::string_view kVirtualStoreUnableToDeletePrefix = "-Unable to delete directory ";
inline constexpr std::string_view kVirtualStoreErrorPrefix = "-Error trying to delete directory ";
inline constexpr std::string_view kVirtualStoreCheckedLine = "VirtualStore checked!";

template <class Char>
ReportString<Char> VirtualStoreDeletedLine(ReportValue<Char> path)
{
    return PrefixedLine<Char>(kVirtualStoreDeletedPrefix, path) + ReportText<Char>(kVirtualStoreDeletedSuffix);
}

// --- The settings files stage: each file's name between two frames as long as the name ---

inline constexpr char kSettingsFrameCharacter = '*';
// What the stage lists in the folder; a failed listing's error line names the folder with it.
inline constexpr std::string_view kSettingsFilesPattern = "\\*.ini";

template <class Char>
ReportString<Char> SettingsFrameLine(std::size_t nameLength)
{
    return ReportString<Char>(nameLength, static_cast<Char>(kSettingsFrameCharacter));
}

// --- The drive scan: result lines sorted with the two group lines, then the error lines ---

inline constexpr std::string_view kLibraryGroup = "-DLL";
inline constexpr std::string_view kProgramGroup = "-EXE";
inline constexpr std::string_view kLibraryFoundPrefix = "-DLL Found ";
inline constexpr std::string_view kProgramFoundPrefix = "-EXE Found ";
inline constexpr std::string_view kLibraryVersionOpen = " (";
inline constexpr std::string_view kLibraryVersionClose = ") in ";
inline constexpr std::string_view kProgramFolderSeparator = " in ";
inline constexpr std::string_view kScanFolderErrorPrefix = "-Error scanning directory ";
inline constexpr std::string_view kScanDriveErrorPrefix = "-Error scanning drive ";
inline constexpr std::string_view kScanErrorSeparator = ": ";
inline constexpr std::string_view kNoFileVersionPrefix = "-Unable to get file version of ";

// "-DLL  ", "-EXE  ": the two blanks make them sort before the group's "Found" lines.
template <class Char>
ReportString<Char> ScanGroupLine(std::string_view group)
{
    return ReportText<Char>(group) + ReportText<Char>("  ");
}

// folder: with its trailing backslash.
template <class Char>
ReportString<Char> LibraryFoundLine(ReportValue<Char> name, ReportValue<Char> version, ReportValue<Char> folder)
{
    return PrefixedLine<Char>(kLibraryFoundPrefix, name) + PrefixedLine<Char>(kLibraryVersionOpen, version) +
           PrefixedLine<Char>(kLibraryVersionClose, folder);
}

template <class Char>
ReportString<Char> ProgramFoundLine(ReportValue<Char> name, ReportValue<Char> folder)
{
    return PrefixedLine<Char>(kProgramFoundPrefix, name) + PrefixedLine<Char>(kProgramFolderSeparator, folder);
}

// prefix: kScanFolderErrorPrefix (path: a folder's search text or a settings file pattern) or
// kScanDriveErrorPrefix (path: the drive's root).
template <class Char>
ReportString<Char> ScanErrorLine(std::string_view prefix, ReportValue<Char> path, ReportValue<Char> message)
{
    return PrefixedLine<Char>(prefix, path) + PrefixedLine<Char>(kScanErrorSeparator, message);
}
