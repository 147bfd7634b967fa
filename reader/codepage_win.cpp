#include <windows.h>

#include <optional>
#include <string>

#include "common/error.h"
#include "reader/codepage.h"
#include "reader/single_byte_table.h"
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

struct CodePageConverter::Impl {
    explicit Impl(unsigned page) : codePage(page)
    {
        if (!::IsValidCodePage(codePage) || !::GetCPInfo(codePage, &info))
            throw Error(L"Unknown code page " + std::to_wstring(codePage));
        if (info.MaxCharSize == 1)
            table = SingleByteTable::Build([this](char byte) -> std::optional<std::string> {
                std::string utf8;
                AppendUtf8(Wide(std::string_view(&byte, 1), codePage), utf8);
                return utf8;
            });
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
    std::optional<SingleByteTable> table;
    std::string waiting;  // the start of a character whose end is in the next piece
};

CodePageConverter::CodePageConverter(unsigned codePage) : impl_(std::make_unique<Impl>(codePage)) {}

CodePageConverter::~CodePageConverter() = default;

void CodePageConverter::Convert(std::string_view bytes, std::string& out)
{
    if (impl_->table) {
        impl_->table->Append(bytes, out);
        return;
    }
    std::string& waiting = impl_->waiting;
    waiting.append(bytes);
    std::size_t whole = impl_->WholeCharacters(waiting);
    AppendUtf8(Wide(std::string_view(waiting).substr(0, whole), impl_->codePage), out);
    waiting.erase(0, whole);
}

void CodePageConverter::Finish(std::string& out)
{
    AppendUtf8(Wide(impl_->waiting, impl_->codePage), out);
    impl_->waiting.clear();
}
