#pragma once
#include <filesystem>
#include <optional>

// A file made for writing that cannot be anything made before it: created exclusively (O_CREAT |
// O_EXCL; Windows CREATE_NEW), so neither a file nor a link planted under its name is ever opened,
// and readable by its owner alone. Returns its descriptor (C runtime on Windows), or none when the
// name is taken; throws std::system_error for any other failure.
std::optional<int> CreateNewFile(const std::filesystem::path& path);

// The system's exclusive creation, mode owner read and write: a descriptor, or -1 with errno set.
// One file per platform.
int OpenNewFileExclusively(const std::filesystem::path& path);

// The permission bits a file made by this process gets when nothing is said (the umask's).
std::filesystem::perms PermissionsOfNewFile();
