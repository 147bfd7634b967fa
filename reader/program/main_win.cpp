#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "reader/program/reader.h"

namespace {

std::string Utf8(const wchar_t* text)
{
    int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

}  // namespace

// Wide arguments and environment, so that paths outside the ANSI code page reach the reader.
int wmain(int argc, wchar_t** argv)
{
    // The text carries its own CR LF: no second CR from the C runtime.
    _setmode(_fileno(stdout), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8(argv[i]));
    auto environment = [](const std::string& name) -> std::optional<std::string> {
        const wchar_t* value = _wgetenv(std::wstring(name.begin(), name.end()).c_str());
        return value ? std::optional<std::string>(Utf8(value)) : std::nullopt;
    };
    return RunReader(args, environment, DORVEX_DEFAULT_KEY_FILE, std::cout, std::cerr,
                     _isatty(_fileno(stdout)) != 0);
}
