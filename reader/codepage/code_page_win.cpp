#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "common/error.h"
#include "reader/codepage/code_page_decoder.h"
#include "win/system_error.h"

namespace {

// A piece of a text without a line end this long is converted as it stands, even if it splits a
// character: a report's lines are far shorter, so only text that is no report gets there.
constexpr std::size_t kLongestWait = 64 * 1024;

std::wstring Wide(std::string_view bytes, unsigned codePage)
{
    if (bytes.empty())
        return {};
    int size = static_cast<int>(bytes.size());
    int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        throw Error(SystemErrorText(::GetLastError()));
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
    return wide;
}

void AppendUtf8(const std::wstring& wide, std::string& out)
{
    if (wide.empty())
        return;
    int wideLength = static_cast<int>(wide.size());
    int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        throw Error(SystemErrorText(::GetLastError()));
    std::size_t used = out.size();
    out.resize(used + static_cast<std::size_t>(length));
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, out.data() + used, length, nullptr, nullptr);
}

}  // namespace

struct CodePageDecoder::Impl {
    explicit Impl(unsigned page) : codePage(page)
    {
        if (!::IsValidCodePage(codePage) || !::GetCPInfo(codePage, &info))
            throw Error(L"Unknown code page " + std::to_wstring(codePage));
    }

    // How much of text holds only whole characters. A double-byte code page tells its lead bytes;
    // for the others (UTF-8, GB 18030) a line end is a safe place, as it is never part of a
    // longer character.
    std::size_t WholeCharacters(std::string_view text) const
    {
        if (info.MaxCharSize == 2) {
            std::size_t at = 0;
            while (at < text.size()) {
                std::size_t length = ::IsDBCSLeadByteEx(codePage, static_cast<BYTE>(text[at])) ? 2 : 1;
                if (at + length > text.size())
                    break;
                at += length;
            }
            return at;
        }
        std::size_t lineEnd = text.rfind('\n');
        if (lineEnd != std::string_view::npos)
            return lineEnd + 1;
        return text.size() >= kLongestWait ? text.size() : 0;
    }

    unsigned codePage;
    CPINFO info{};
};

CodePageDecoder::CodePageDecoder(unsigned codePage) : impl_(std::make_unique<Impl>(codePage)) {}

CodePageDecoder::~CodePageDecoder() = default;

std::optional<std::string> CodePageDecoder::DecodeAlone(char byte)
{
    if (impl_->info.MaxCharSize != 1)
        return std::nullopt;
    std::string utf8;
    AppendUtf8(Wide(std::string_view(&byte, 1), impl_->codePage), utf8);
    return utf8;
}

std::size_t CodePageDecoder::Convert(std::string_view text, std::string& out, bool final)
{
    std::size_t whole = final ? text.size() : impl_->WholeCharacters(text);
    AppendUtf8(Wide(text.substr(0, whole), impl_->codePage), out);
    return whole;
}
