// Prints the header's release lines as the program would write them, with the facts they come
// from, so that a script can check them under each Windows release that Wine can pretend to be.
#include <windows.h>

#include <string>

#include "sysinfo/report_header.h"
#include "sysinfo/windows_facts.h"
#include "sysinfo/windows_identity.h"

namespace {

void Print(const std::wstring& line)
{
    // Converted to UTF-8 with a size query first, then written straight to the output handle so
    // that non-ASCII names survive.
    std::wstring text = line + L"\n";
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring Optional(const std::optional<std::uint32_t>& value)
{
    // A missing value prints as "absent", kept apart from a value of 0.
    return value ? std::to_wstring(*value) : L"absent";
}

}  // namespace

int wmain()
{
    // The release facts are set up before the header is built from them.
    InitialiseWindowsRelease();
    const std::wstring header = BuildReportHeader();
    // Lines 5 and 6 of the header.
    size_t start = 0;
    // Splits the header on CRLF and prints the fifth and sixth lines, the Windows type and version
    // lines.
    for (int line = 1; line <= 6; ++line) {
        size_t end = header.find(L"\r\n", start);
        if (line >= 5)
            Print(header.substr(start, end - start));
        start = end + 2;
    }

    const WindowsFacts facts = GatherWindowsFacts();
    // isWorkstation is a callable that may be unset, and an unset one prints 0, the same as a
    // false answer. Booleans print as 0 or 1.
    Print(L"facts: platform " + std::to_wstring(facts.platformId) + L", version " + std::to_wstring(facts.majorVersion) +
          L"." + std::to_wstring(facts.minorVersion) + L", workstation " +
          std::to_wstring(facts.isWorkstation && facts.isWorkstation()) + L", architecture " +
          std::to_wstring(facts.nativeArchitecture) + L", R2 " + std::to_wstring(facts.serverR2) + L", ProductName \"" +
          facts.productName + L"\", CurrentMajorVersionNumber " + Optional(facts.currentMajorVersionNumber) +
          L", CurrentMinorVersionNumber " + Optional(facts.currentMinorVersionNumber) + L", CurrentVersion " +
          (facts.currentVersion ? L"\"" + *facts.currentVersion + L"\"" : std::wstring(L"absent")) +
          L", service pack \"" + facts.servicePack + L"\", 64-bit " +
          std::to_wstring(GetWindowsReleaseFlags().Is64BitWindows));
    return 0;
}
