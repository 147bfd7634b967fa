/*
 * Wraps the platform's exclusive creation: a descriptor, nothing when the name is taken, else
 * std::system_error.
 */
#include "reader/outputs/output_new_file.h"

#include <cerrno>
#include <system_error>

std::optional<int> CreateNewFile(const std::filesystem::path& path)
{
    int file = OpenNewFileExclusively(path);
    if (file >= 0)
        return file;
    if (errno == EEXIST)
        return std::nullopt;
    throw std::system_error(errno, std::generic_category());
}
