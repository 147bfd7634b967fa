#include <windows.h>

#include <stdexcept>

#include "reader/base/opened_file.h"

namespace {

// Others may go on reading, writing or renaming the file while the reader holds it, as with a
// file opened by the C runtime; the handle keeps reading the file it opened.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileIdentity IdentityOfHandle(HANDLE handle, bool& known)
{
    BY_HANDLE_FILE_INFORMATION information{};
    known = ::GetFileInformationByHandle(handle, &information) != 0;
    return {information.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path)
{
    // No access asked: only the file's information is read. FILE_FLAG_BACKUP_SEMANTICS opens a folder too.
    HANDLE handle = ::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                  nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    bool known = false;
    FileIdentity identity = IdentityOfHandle(handle, known);
    ::CloseHandle(handle);
    return known ? std::optional<FileIdentity>(identity) : std::nullopt;
}

OpenedFile::OpenedFile(const std::filesystem::path& path)
{
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        throw OpenFailure{error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Failure::kMissing
                                                                                          : Failure::kUnreadable};
    }
    handle_ = reinterpret_cast<std::intptr_t>(handle);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) {
        ::CloseHandle(handle);
        throw OpenFailure{Failure::kUnreadable};
    }
    const bool folder = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    kind_ = folder ? Kind::kFolder : ::GetFileType(handle) == FILE_TYPE_DISK ? Kind::kRegular : Kind::kOther;
    bool known = false;
    identity_ = IdentityOfHandle(handle, known);
    size_ = kind_ == Kind::kRegular
                ? (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow
                : 0;
}

OpenedFile::~OpenedFile()
{
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::size_t OpenedFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const
{
    if (kind_ != Kind::kRegular)
        throw std::runtime_error("not a regular file");
    // The offset in the OVERLAPPED of a synchronous handle: each reading names where it reads.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD wanted = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, wanted, &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        throw std::runtime_error("reading failed");
    }
    return got;
}
