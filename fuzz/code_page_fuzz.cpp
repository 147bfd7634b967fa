// Target 5: any bytes converted from each code page a report can be in. The converter must give
// well-formed UTF-8, the same however the bytes are split into pieces (a character split between
// two pieces comes out whole), and for a single-byte code page the same through its table.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/output_checks.h"
#include "reader/base/control_escape.h"
#include "reader/codepage/code_page.h"

namespace {

// Every code page the language line can name, and UTF-8.
constexpr unsigned kCodePages[] = {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 65001};

std::string Converted(unsigned codePage, CharacterForm form, std::string_view bytes, std::size_t pieceSize)
{
    CodePageConverter converter(codePage, form);
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize)
        converter.Convert(bytes.substr(at, pieceSize), out);
    converter.Finish(out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the size of the pieces, the rest is the text.
    const std::size_t pieceSize = 1 + data[0] % 7;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (unsigned codePage : kCodePages) {
        const std::string context = "code page " + std::to_string(codePage);
        const std::string whole = Converted(codePage, nullptr, bytes, bytes.size() + 1);
        std::string valid;
        AppendValidUtf8(whole, valid);
        Require(valid == whole, context + ": ill-formed UTF-8", whole);
        Require(Converted(codePage, nullptr, bytes, pieceSize) == whole, context + ": pieces convert otherwise", whole);
        const std::string shown = Converted(codePage, ShowControls, bytes, pieceSize);
        std::string expected;
        ShowControls(whole, expected);
        Require(shown == expected, context + ": controls shown otherwise in pieces", shown);
        CodePageConverter converter(codePage, ShowControls);
        std::string buffer;
        if (std::optional<std::string_view> table = converter.ConvertSingleBytes(bytes, buffer))
            Require(*table == expected, context + ": the table converts otherwise", *table);
    }
    return 0;
}
