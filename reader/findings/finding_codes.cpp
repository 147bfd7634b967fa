/*
 * Holds the one table that gives each finding code its stable identifier, severity and one-line
 * meaning, and looks entries up in it. FindingKinds hands out the whole table in its stored order,
 * while KindOf finds one code's entry by a linear search and throws when none matches.
 */
#include "reader/findings/finding_codes.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Entries run from errors through warnings to infos, and this order is the one FindingKinds
// returns; every FindingCode enumerator has exactly one entry here.
constexpr FindingKind kKinds[] = {
    {FindingCode::kRunFailed, "run-failed", Severity::kError,
     "the report begins with the error block of a failed run"},
    {FindingCode::kFolderUnavailable, "folder-unavailable", Severity::kError,
     "a folder line shows \"Unable to get folder\""},
    {FindingCode::kWriteTestFailed, "write-test-failed", Severity::kError,
     "a data folder's verdict is \"WRITE TEST KO!\" (the first failing step is named)"},
    {FindingCode::kVirtualStoreNotDeleted, "virtualstore-not-deleted", Severity::kError,
     "the VirtualStore copy could not be deleted"},
    {FindingCode::kSeparatorsConflict, "separators-conflict", Severity::kError,
     "the decimal separator equals the thousand separator"},
    {FindingCode::kVirtualStoreCopyDeleted, "virtualstore-copy-deleted", Severity::kWarning,
     "a VirtualStore copy existed and was deleted"},
    {FindingCode::kNoProducts, "no-products", Severity::kWarning, "the product stage lists no installed product"},
    {FindingCode::kComponentVersionsDiffer, "component-versions-differ", Severity::kWarning,
     "one library (name without case) in two or more versions"},
    {FindingCode::kComponentWithoutVersion, "component-without-version", Severity::kWarning,
     "a library without readable version information (past 20 such lines, one finding for them all)"},
    {FindingCode::kProgramCopies, "program-copies", Severity::kWarning, "one program file name in two or more folders"},
    {FindingCode::kSettingsFileError, "settings-file-error", Severity::kWarning,
     "the settings files could not all be read (past 20 such lines, one finding for them all)"},
    {FindingCode::kWindowsUnrecognised, "windows-unrecognised", Severity::kWarning,
     "the Windows type is \"Unknown\""},
    {FindingCode::kScanErrors, "scan-errors", Severity::kInfo,
     "folders or drives the scan could not read (one line per error message)"},
};

}  // namespace

std::span<const FindingKind> FindingKinds()
{
    return kKinds;
}

const FindingKind& KindOf(FindingCode code)
{
    // A linear search over the table's entries: a code added to FindingCode without an entry here
    // reaches the throw below instead of yielding some other kind.
    auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                             [code](const FindingKind& entry) { return entry.id == code; });
    if (kind == std::end(kKinds))
        throw std::logic_error("a finding code without its entry in the table of codes");
    return *kind;
}
