#include "reader/rules/ini_text.h"

#include "reader/base/ascii_text.h"
#include "reader/rules/trimmed.h"

IniText::IniText(const std::vector<ReportLine>& lines)
{
    for (const ReportLine& line : lines)
        Line(line.number, line.text);
}

void IniText::Line(std::size_t number, std::string_view rest)
{
    const ReportLine reportLine{number, std::string(rest)};
    {
        while (true) {
            std::size_t end = rest.find_first_of("\r\n");
            std::string_view text = Trimmed(rest.substr(0, end));
            if (text.starts_with('[')) {
                std::string_view name = text.substr(1, text.find(']') - 1);
                sections_.push_back({std::string(Trimmed(name)), reportLine, {}});
            } else if (!text.empty() && !text.starts_with(';')) {
                if (sections_.empty())
                    sections_.push_back({});
                std::size_t equals = text.find('=');
                std::string_view value = equals == std::string_view::npos ? "" : Trimmed(text.substr(equals + 1));
                sections_.back().entries.push_back(
                    {std::string(Trimmed(text.substr(0, equals))), std::string(value), reportLine});
            }
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }
}

const IniSection* IniText::Section(std::string_view name) const
{
    for (const IniSection& section : sections_)
        if (EqualIgnoringAsciiCase(section.name, name))
            return &section;
    return nullptr;
}

const IniEntry* IniText::Key(const IniSection& section, std::string_view key)
{
    for (const IniEntry& entry : section.entries)
        if (EqualIgnoringAsciiCase(entry.key, key))
            return &entry;
    return nullptr;
}
