#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>

// A file on its device: every path, link or handle to one file has the same identity, however it
// is spelled (a hard link, /proc/self/fd/N, a folder given twice).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of what a path names now, following links; none when it names nothing.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// A file opened for reading only. Whatever the path names is opened without waiting (a FIFO
// opened so does not wait for a writer), and every check is made on the handle: a name replaced
// after the opening cannot slip another file in. Reads name their offset, so that any number of
// readings (a read-ahead thread among them) share the one handle.
class OpenedFile {
public:
    enum class Kind { kRegular, kFolder, kOther };
    enum class Failure { kMissing, kUnreadable };
    struct OpenFailure {
        Failure failure;
    };

    // Throws OpenFailure.
    explicit OpenedFile(const std::filesystem::path& path);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    Kind kind() const { return kind_; }
    FileIdentity identity() const { return identity_; }
    std::uint64_t size() const { return size_; }
    // Up to count bytes from offset into buffer; 0 at the end. Throws std::runtime_error when the
    // file fails.
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const;

private:
    std::intptr_t handle_;
    Kind kind_ = Kind::kOther;
    FileIdentity identity_;
    std::uint64_t size_ = 0;
};

// A reading of an opened file from its start, as a stream: a failed read leaves it bad.
class OpenedFileStream : public std::istream {
public:
    explicit OpenedFileStream(std::shared_ptr<const OpenedFile> file);

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(std::shared_ptr<const OpenedFile> file) : file_(std::move(file)) {}

    protected:
        int_type underflow() override;
        // A large read goes straight into the caller's buffer: no second copy of the report.
        std::streamsize xsgetn(char* to, std::streamsize count) override;

    private:
        std::shared_ptr<const OpenedFile> file_;
        std::uint64_t offset_ = 0;
        std::string buffer_;
    };
    Buffer buffer_;
};

// The whole text of a small file opened for reading (a key file, a rules file). Throws
// std::runtime_error when it fails.
std::string WholeTextOf(const OpenedFile& file);
