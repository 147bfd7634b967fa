#include <iconv.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "common/error.h"
#include "reader/codepage/code_page_decoder.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// glibc's names for the Windows code pages.
std::string IconvName(unsigned codePage)
{
    if (codePage == 65001)
        return "UTF-8";
    if (codePage == 20127)
        return "ASCII";
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    return "CP" + std::to_string(codePage);
}

class Iconv {
public:
    explicit Iconv(unsigned codePage) : name_(IconvName(codePage)), handle_(::iconv_open("UTF-8", name_.c_str()))
    {
        if (handle_ == kNoHandle)
            throw Error(L"Unknown code page " + std::to_wstring(codePage));
    }
    ~Iconv()
    {
        ::iconv_close(handle_);
        if (probe_ != kNoHandle)
            ::iconv_close(probe_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts bytes from the start of in, appending to out, and returns how many it used. Bytes
    // the code page leaves undefined (0x81 in 1252) become U+FFFD. An unfinished character at the
    // end is left unused, unless final, when it becomes U+FFFD too and any shift state is ended.
    std::size_t Convert(std::string_view in, std::string& out, bool final)
    {
        char* inAt = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        std::size_t used = out.size();
        out.resize(used + inLeft * 3 + 16);
        for (;;) {
            const char* callStart = inAt;
            char* outAt = out.data() + used;
            std::size_t outLeft = out.size() - used;
            bool flushing = final && inLeft == 0;
            std::size_t result = flushing ? ::iconv(handle_, nullptr, nullptr, &outAt, &outLeft)
                                          : ::iconv(handle_, &inAt, &inLeft, &outAt, &outLeft);
            int error = errno;
            used = static_cast<std::size_t>(outAt - out.data());
            if (result != static_cast<std::size_t>(-1) && (flushing || !final))
                break;
            if (result != static_cast<std::size_t>(-1))
                continue;
            if (error == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            if (error == EINVAL && !final)
                break;
            if (error != EILSEQ && error != EINVAL)
                throw Error(L"Code page conversion failed");
            if (out.size() - used < kReplacement.size())
                out.resize(out.size() * 2);
            out.replace(used, kReplacement.size(), kReplacement);
            used += kReplacement.size();
            if (flushing) {
                Reset();
                break;
            }
            // The converter stops at the start of an ill-formed sequence, whose first byte is stepped
            // over; but glibc's UHC (949) takes one unassigned pair whole before it says so, and
            // stepping over the byte after it would lose that byte (a line end, say).
            if (!AteIllFormed(std::string_view(callStart, static_cast<std::size_t>(inAt - callStart)))) {
                ++inAt;
                --inLeft;
            } else if (inLeft == 0 && !final) {
                break;
            }
        }
        out.resize(used);
        return in.size() - inLeft;
    }

    // Back to the initial shift state.
    void Reset() { ::iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

    std::optional<std::string> DecodeAlone(char byte)
    {
        Reset();
        char* in = &byte;
        std::size_t inLeft = 1;
        char utf8[8];
        char* out = utf8;
        std::size_t outLeft = sizeof utf8;
        if (::iconv(handle_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
            return std::string(utf8, static_cast<std::size_t>(out - utf8));
        return errno == EILSEQ ? std::optional<std::string>(kReplacement) : std::nullopt;
    }

private:
    static inline const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

    // Whether the bytes a call took before it failed hold the ill-formed sequence itself: converted
    // alone, by a converter of their own, they fail too. Each byte is looked at once more at most.
    bool AteIllFormed(std::string_view taken)
    {
        if (taken.empty())
            return false;
        if (probe_ == kNoHandle && (probe_ = ::iconv_open("UTF-8", name_.c_str())) == kNoHandle)
            throw Error(L"Code page conversion failed");
        ::iconv(probe_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(taken.data());
        std::size_t inLeft = taken.size();
        char utf8[256];
        for (;;) {
            char* out = utf8;
            std::size_t outLeft = sizeof utf8;
            if (::iconv(probe_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1))
                return false;
            if (errno != E2BIG)
                return errno == EILSEQ;
        }
    }

    std::string name_;
    iconv_t handle_;
    iconv_t probe_ = kNoHandle;  // opened at the first ill-formed sequence
};

}  // namespace

struct CodePageDecoder::Impl {
    explicit Impl(unsigned codePage) : iconv(codePage) {}
    Iconv iconv;
};

CodePageDecoder::CodePageDecoder(unsigned codePage) : impl_(std::make_unique<Impl>(codePage)) {}

CodePageDecoder::~CodePageDecoder() = default;

std::optional<std::string> CodePageDecoder::DecodeAlone(char byte)
{
    std::optional<std::string> utf8 = impl_->iconv.DecodeAlone(byte);
    impl_->iconv.Reset();
    return utf8;
}

std::size_t CodePageDecoder::Convert(std::string_view text, std::string& out, bool final)
{
    return impl_->iconv.Convert(text, out, final);
}
