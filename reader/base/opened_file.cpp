/*
 * Reads an OpenedFile by offsets: the stream buffer keeps its own offset and refills a 64 KiB
 * piece through ReadAt, while large reads skip that piece; WholeTextOf gathers a small file into a
 * string.
 */
#include "reader/base/opened_file.h"

#include <algorithm>

namespace {

constexpr std::size_t kReadingPiece = 64 * 1024;

}  // namespace

OpenedFileStream::OpenedFileStream(std::shared_ptr<const OpenedFile> file)
    : std::istream(nullptr), buffer_(std::move(file))
{
    rdbuf(&buffer_);
}

OpenedFileStream::Buffer::int_type OpenedFileStream::Buffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    buffer_.resize(kReadingPiece);
    // A failure thrown here leaves the stream bad, as a failed read of a file stream does.
    std::size_t count = file_->ReadAt(offset_, buffer_.data(), buffer_.size());
    offset_ += count;
    setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
    // ReadAt returning 0 marks the file's end, which the stream takes as eof.
    return count == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::streamsize OpenedFileStream::Buffer::xsgetn(char* to, std::streamsize count)
{
    // Bytes already buffered are handed out first, so buffered and direct reads keep the file's
    // order.
    std::streamsize done = std::min<std::streamsize>(egptr() - gptr(), count);
    std::copy(gptr(), gptr() + done, to);
    gbump(static_cast<int>(done));
    while (done < count) {
        std::size_t got = file_->ReadAt(offset_, to + done, static_cast<std::size_t>(count - done));
        if (got == 0)
            break;
        offset_ += got;
        done += static_cast<std::streamsize>(got);
    }
    return done;
}

std::string WholeTextOf(const OpenedFile& file)
{
    std::string text;
    std::string piece(kReadingPiece, '\0');
    // Each read starts at text.size(), the bytes gathered so far, and a read of 0 ends the loop.
    for (std::size_t count; (count = file.ReadAt(text.size(), piece.data(), piece.size())) > 0;)
        text.append(piece.data(), count);
    return text;
}
