/*
 * Implements OpenedFile and IdentityOf with POSIX calls: the identity is the device and inode
 * numbers, the kind and size come from fstat on the opened handle, and pread reads at a named
 * offset without moving a shared file position.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "reader/base/opened_file.h"

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path)
{
    struct stat status {};
    // stat follows links, so a link gets the identity of the file it points to.
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

OpenedFile::OpenedFile(const std::filesystem::path& path)
{
    // O_NONBLOCK: opening a FIFO would wait for a writer; a regular file's reads ignore it.
    int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (handle < 0)
        throw OpenFailure{errno == ENOENT || errno == ENOTDIR ? Failure::kMissing : Failure::kUnreadable};
    handle_ = handle;
    struct stat status {};
    if (::fstat(handle, &status) != 0) {
        ::close(handle);
        throw OpenFailure{Failure::kUnreadable};
    }
    kind_ = S_ISREG(status.st_mode) ? Kind::kRegular : S_ISDIR(status.st_mode) ? Kind::kFolder : Kind::kOther;
    identity_ = {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
    // Only a regular file has a size; a folder or any other kind gets 0.
    size_ = kind_ == Kind::kRegular ? static_cast<std::uint64_t>(status.st_size) : 0;
}

OpenedFile::~OpenedFile()
{
    ::close(static_cast<int>(handle_));
}

std::size_t OpenedFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const
{
    if (kind_ != Kind::kRegular)
        throw std::runtime_error("not a regular file");
    for (;;) {
        ssize_t got = ::pread(static_cast<int>(handle_), buffer, count, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        // A read interrupted by a signal is tried again; any other error throws.
        if (errno != EINTR)
            throw std::runtime_error("reading failed");
    }
}
