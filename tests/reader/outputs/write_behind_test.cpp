#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>

#include "reader/outputs/write_behind.h"

namespace {

// Takes up to `room` bytes, then fails as a full disk does.
class FillingBuffer : public std::streambuf {
public:
    explicit FillingBuffer(std::size_t room) : room_(room) {}
    std::string taken;

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        if (taken.size() + static_cast<std::size_t>(count) > room_)
            return 0;
        taken.append(bytes, static_cast<std::size_t>(count));
        return count;
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

private:
    std::size_t room_;
};

std::string Numbers(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += std::to_string(i) + (i % 7 ? "," : "\n");
    return text;
}

}  // namespace

// Whatever the sizes of the writes and of the pieces, the sink gets the same bytes in the same order:
// at Finish, at a flush, and when the stream is left without either.
TEST(WriteBehindStream, TheSinkGetsEveryByteInOrder)
{
    const std::string text = Numbers(20000);
    for (std::size_t pieceBytes : {std::size_t{5}, std::size_t{4096}, std::size_t{1} << 20}) {
        for (std::size_t chunk : {std::size_t{1}, std::size_t{13}, std::size_t{50000}}) {
            std::ostringstream sink;
            {
                WriteBehindStream behind(sink, pieceBytes, 2);
                for (std::size_t at = 0; at < text.size(); at += chunk)
                    behind << std::string_view(text).substr(at, chunk);
                if (chunk == 13) {
                    ASSERT_TRUE(behind.Finish());
                    EXPECT_EQ(sink.str(), text) << "piece " << pieceBytes << ", chunk " << chunk;
                    behind << "and more";
                    behind.flush();
                    EXPECT_EQ(sink.str(), text + "and more");
                }
            }
            const std::string expected = chunk == 13 ? text + "and more" : text;
            EXPECT_TRUE(sink.str() == expected) << "piece " << pieceBytes << ", chunk " << chunk;
        }
    }
}

// A sink that fails stops the writing: the stream goes bad and Finish says so; nothing after the
// failure reaches the sink.
TEST(WriteBehindStream, AFailingSinkIsReported)
{
    FillingBuffer filling(10000);
    std::ostream sink(&filling);
    WriteBehindStream behind(sink, 1024, 2);
    const std::string text = Numbers(50000);
    behind << text;
    EXPECT_FALSE(behind.Finish());
    EXPECT_FALSE(behind.good());
    EXPECT_TRUE(sink.bad());
    EXPECT_LE(filling.taken.size(), 10000u);
    EXPECT_EQ(filling.taken, text.substr(0, filling.taken.size()));
}
