#pragma once
#include <filesystem>
#include <string>

// A rules file's name and where it was given (for the messages about it): "--rules",
// "DORVEX_RULES", "--check-rules"; empty when not said.
struct RulesFileName {
    RulesFileName(std::filesystem::path path, std::string givenBy = {})
        : path(std::move(path)), givenBy(std::move(givenBy))
    {
    }
    std::filesystem::path path;
    std::string givenBy;
};

// The file's name as UTF-8, for the messages.
std::string NameOf(const RulesFileName& file);

// The file's bytes. A file that is not a regular file (a FIFO, a device, a folder) is refused before
// it is opened: reading it could block or never end. A file that cannot be opened or read is refused
// with the system's reason. Both as ReaderFailure kReaderBadRules, saying where the name came from.
std::string ReadRulesFile(const RulesFileName& file);
