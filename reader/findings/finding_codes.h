#pragma once
#include <span>
#include <string_view>

enum class Severity { kError, kWarning, kInfo };

// Every finding the reader makes. Findings are made from the table in finding_codes.cpp, the one
// place that gives a code its text and severity; README.md's table of codes is checked against it.
enum class FindingCode {
    kRunFailed,
    kFolderUnavailable,
    kWriteTestFailed,
    kVirtualStoreNotDeleted,
    kSeparatorsConflict,
    kVirtualStoreCopyDeleted,
    kNoProducts,
    kComponentVersionsDiffer,
    kComponentWithoutVersion,
    kProgramCopies,
    kSettingsFileError,
    kWindowsUnrecognised,
    kScanErrors,
};

struct FindingKind {
    FindingCode id;
    std::string_view code;  // stable: scripts and the comparison of two reports rely on it
    Severity severity;
    std::string_view meaning;  // when the finding is made, in one line
};

// Every kind of finding, by severity, in the order of README.md's table.
std::span<const FindingKind> FindingKinds();

const FindingKind& KindOf(FindingCode code);
