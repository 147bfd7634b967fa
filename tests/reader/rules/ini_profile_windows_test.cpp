// The settings texts of ini_profile_cases.h asked of Windows itself (the Windows build, under Wine):
// the table is what GetPrivateProfileStringW answers, and so what the reader's IniText must answer.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "tests/reader/rules/ini_profile_cases.h"

namespace {

std::wstring Wide(const std::string& utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    return wide;
}

std::string Utf8(const std::wstring& wide)
{
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                             utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                             nullptr)));
    return utf8;
}

class WindowsProfile : public ::testing::TestWithParam<IniProfileCase> {};

TEST_P(WindowsProfile, AnswersAsTheTableSays)
{
    const IniProfileCase& c = GetParam();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("dorvex-ini-" + std::to_string(GetCurrentProcessId()) + ".ini");
    {
        std::wstring text = L"\xFEFF";
        for (const std::string& line : c.lines)
            text += Wide(line) + L"\r\n";
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    }
    // A default no file holds: it comes back only when the key is missing.
    const wchar_t* kMissing = L"\x0001missing";
    wchar_t answer[256] = {};
    GetPrivateProfileStringW(Wide(c.section).c_str(), Wide(c.key).c_str(), kMissing, answer, 256,
                             file.wstring().c_str());
    std::filesystem::remove(file);
    const std::optional<std::string> got =
        std::wstring(answer) == kMissing ? std::nullopt : std::optional<std::string>(Utf8(answer));
    EXPECT_EQ(got, c.answer);
}

INSTANTIATE_TEST_SUITE_P(Texts, WindowsProfile, ::testing::ValuesIn(IniProfileCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
