#include "reader/outputs/page_names.h"

#include <cstdint>
#include <cstdio>

#include "reader/base/ascii_text.h"
#include "reader/decipher/report_file.h"

namespace {

// The longest file name (not path) that Linux and Windows file systems take, in bytes of UTF-8
// (never fewer than Windows' UTF-16 units).
constexpr std::size_t kLongestName = 255;

// FNV-1a: two long names that share their beginning still get pages of their own.
std::uint64_t NameHash(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : text)
        hash = (hash ^ c) * 0x100000001b3u;
    return hash;
}

// The name cut to fit with what follows it, at a whole UTF-8 character, marked with a hash of the
// whole name.
std::string Shortened(const std::string& name, std::size_t room)
{
    char mark[18];
    std::snprintf(mark, sizeof mark, "~%016llx", static_cast<unsigned long long>(NameHash(name)));
    std::size_t keep = room - (sizeof mark - 1);
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + mark;
}

}  // namespace

std::filesystem::path PageNames::For(const std::filesystem::path& belowGiven)
{
    const std::string name = Utf8Of(belowGiven.filename());
    for (unsigned copy = 1;; ++copy) {
        const std::string suffix = (copy > 1 ? " (" + std::to_string(copy) + ")" : "") + ending_;
        const std::string fitted =
            name.size() + suffix.size() > kLongestName ? Shortened(name, kLongestName - suffix.size()) : name;
        std::filesystem::path page = belowGiven.parent_path() / PathOf(fitted + suffix);
        if (given_.insert(AsciiUpper(Utf8Of(page.lexically_normal()))).second)
            return page;
    }
}
