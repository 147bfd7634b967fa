#include "reader/codepage/code_page.h"

#include <algorithm>

#include "reader/codepage/code_page_decoder.h"
#include "reader/base/control_escape.h"
#include "reader/codepage/single_byte_table.h"

struct CodePageConverter::Impl {
    Impl(unsigned codePage, CharacterForm characterForm) : decoder(codePage), form(characterForm)
    {
        // With each character's form in the table, text mode costs a single pass over most reports.
        table = FormedSingleByteTable(decoder, form);
    }

    void Decode(std::string& out, bool final)
    {
        // A UTF-8 source (65001) can carry what is no UTF-8 at all, a sequence above U+10FFFF: it
        // is replaced here, so no output holds it.
        decoded.clear();
        waiting.erase(0, decoder.Convert(waiting, decoded, final));
        (form ? form : AppendValidUtf8)(decoded, out);
    }

    CodePageDecoder decoder;
    CharacterForm form;
    std::optional<SingleByteTable> table;
    std::string waiting;  // bytes not yet converted: the start of a character whose end is to come
    std::string decoded;
};

std::optional<SingleByteTable> FormedSingleByteTable(CodePageDecoder& decoder, const TableForm& form)
{
    return SingleByteTable::Build([&](char byte) -> std::optional<std::string> {
        std::optional<std::string> utf8 = decoder.DecodeAlone(byte);
        if (!utf8 || !form)
            return utf8;
        std::string formed;
        form(*utf8, formed);
        return formed;
    });
}

std::optional<SingleByteTable> FormedSingleByteTable(unsigned codePage, const TableForm& form)
{
    CodePageDecoder decoder(codePage);
    return FormedSingleByteTable(decoder, form);
}

CodePageConverter::CodePageConverter(unsigned codePage, CharacterForm form)
    : impl_(std::make_unique<Impl>(codePage, form))
{
}

CodePageConverter::~CodePageConverter() = default;

void CodePageConverter::Convert(std::string_view bytes, std::string& out)
{
    if (impl_->table) {
        impl_->table->Append(bytes, out);
        return;
    }
    impl_->waiting.append(bytes);
    impl_->Decode(out, false);
}

void CodePageConverter::Finish(std::string& out)
{
    if (!impl_->table)
        impl_->Decode(out, true);
    impl_->waiting.clear();
}

std::optional<std::string_view> CodePageConverter::ConvertSingleBytes(std::string_view bytes, std::string& buffer)
{
    if (!impl_->table)
        return std::nullopt;
    const std::size_t room = impl_->table->Room(bytes.size());
    if (buffer.size() < room)
        buffer.resize(std::max(room, 2 * buffer.size()));
    const char* end = impl_->table->Write(bytes, buffer.data());
    return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
}

std::string AnsiToUtf8(std::string_view bytes, unsigned codePage)
{
    CodePageConverter converter(codePage);
    std::string utf8;
    converter.Convert(bytes, utf8);
    converter.Finish(utf8);
    return utf8;
}
