#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "reader/outputs/new_file.h"

std::optional<int> CreateNewFile(const std::filesystem::path& path)
{
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (file >= 0)
        return file;
    if (errno == EEXIST)
        return std::nullopt;
    throw std::system_error(errno, std::generic_category());
}

std::filesystem::perms PermissionsOfNewFile()
{
    // The umask is only read by setting it: set back at once, before any file is made.
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return static_cast<std::filesystem::perms>(0666 & ~mask);
}
