#include "reader/rules/ini_text.h"

#include "reader/rules/case_fold.h"
#include "reader/rules/trimmed.h"

IniText::IniText(const std::vector<ReportLine>& lines)
{
    for (const ReportLine& line : lines)
        Line(line.number, line.text);
}

// Only the first of a section or key counts (Section, Key): a later one need not be kept either.
bool IniText::Keeps(const std::set<std::string> IniWanted::*names, std::string_view name) const
{
    return !wanted_ || (wanted_->*names).contains(CaseFolded(name));
}

void IniText::Line(std::size_t number, std::string_view rest)
{
    const ReportLine reportLine{number, std::string(rest)};
    {
        while (true) {
            std::size_t end = rest.find_first_of("\r\n");
            std::string_view text = Trimmed(rest.substr(0, end));
            if (text.starts_with('[')) {
                std::string_view name = Trimmed(text.substr(1, text.find(']') - 1));
                skipping_ = !Keeps(&IniWanted::sections, name) || (wanted_ && Section(name));
                if (!skipping_)
                    sections_.push_back({std::string(name), reportLine, {}});
            } else if (!text.empty() && !text.starts_with(';') && !skipping_) {
                std::size_t equals = text.find('=');
                std::string_view key = Trimmed(text.substr(0, equals));
                if (!Keeps(&IniWanted::keys, key) ||
                    (wanted_ && !sections_.empty() && Key(sections_.back(), key))) {
                    if (end == std::string_view::npos)
                        break;
                    rest.remove_prefix(end + 1);
                    continue;
                }
                if (sections_.empty())
                    sections_.push_back({});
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
        if (EqualIgnoringCase(section.name, name))
            return &section;
    return nullptr;
}

const IniEntry* IniText::Key(const IniSection& section, std::string_view key)
{
    for (const IniEntry& entry : section.entries)
        if (EqualIgnoringCase(entry.key, key))
            return &entry;
    return nullptr;
}
