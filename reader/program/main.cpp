/*
 * Passes to RunReader the arguments after the program name, a getenv lookup that gives nullopt for
 * unset names, and whether standard output and standard error are terminals.
 */
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "reader/program/reader.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    auto environment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    return RunReader(args, environment, DORVEX_DEFAULT_KEY_FILE, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1,
                     ::isatty(STDERR_FILENO) == 1);
}
