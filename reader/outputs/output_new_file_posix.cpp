#include <fcntl.h>
#include <sys/stat.h>

#include "reader/outputs/output_new_file.h"

int OpenNewFileExclusively(const std::filesystem::path& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
}

std::filesystem::perms PermissionsOfNewFile()
{
    // The umask is only read by setting it: set back at once, before any file is made.
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return static_cast<std::filesystem::perms>(0666 & ~mask);
}
