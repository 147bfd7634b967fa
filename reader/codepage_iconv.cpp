/*
 * Converts a whole text from a Windows code page to UTF-8 through iconv, opening one converter per
 * call; Converter owns the iconv handle and closes it when it leaves scope, also when an exception
 * is thrown.
 */
#include "reader/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "common/error.h"

namespace {

// glibc's names for the Windows code pages.
std::string IconvName(unsigned codePage)
{
    if (codePage == 65001)
        return "UTF-8";
    if (codePage == 20127)
        return "ASCII";
    // For example 28592 gives "ISO-8859-2".
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    return "CP" + std::to_string(codePage);
}

class Converter {
public:
    explicit Converter(unsigned codePage) : handle_(::iconv_open("UTF-8", IconvName(codePage).c_str()))
    {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw Error(L"Unknown code page " + std::to_wstring(codePage));
    }
    ~Converter() { ::iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t get() const { return handle_; }

private:
    iconv_t handle_;
};

}  // namespace

std::string AnsiToUtf8(std::string_view bytes, unsigned codePage)
{
    Converter converter(codePage);
    // A first guess of three output bytes per input byte plus 16; running short is handled by
    // doubling on E2BIG.
    std::string out(bytes.size() * 3 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    for (;;) {
        // Recomputed from the offset each pass, since a resize may move the buffer.
        char* outAt = out.data() + used;
        std::size_t outLeft = out.size() - used;
        // With the input used up, one more call ends any shift state.
        bool flushing = inLeft == 0;
        std::size_t result = flushing ? ::iconv(converter.get(), nullptr, nullptr, &outAt, &outLeft)
                                      : ::iconv(converter.get(), &in, &inLeft, &outAt, &outLeft);
        int error = errno;
        used = static_cast<std::size_t>(outAt - out.data());
        if (result != static_cast<std::size_t>(-1)) {
            if (flushing)
                break;
            continue;
        }
        // iconv has already advanced in and inLeft past what it converted, so the retry after
        // doubling goes on from there.
        if (error == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL leaves in at the bad or incomplete sequence: one byte is replaced and
        // skipped, then conversion resumes.
        if (error != EILSEQ && error != EINVAL)
            throw Error(L"Code page conversion failed");
        // A byte the code page leaves undefined (0x81 in 1252): show it as U+FFFD and go on.
        if (out.size() - used < 3)
            out.resize(out.size() * 2);
        out.replace(used, 3, "\xEF\xBF\xBD");
        used += 3;
        ++in;
        --inLeft;
    }
    // Trims the unused room left by the guess.
    out.resize(used);
    return out;
}
