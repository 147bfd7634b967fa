#include "reader/rules/ini_text.h"

#include "reader/base/ascii_text.h"
#include "reader/parse/report_line_split.h"
#include "reader/rules/trimmed.h"

namespace {

constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);

}  // namespace

IniText::IniText(const std::vector<ReportLine>& lines)
{
    for (const ReportLine& line : lines)
        Line(line.number, line.text);
}

// Only the first of a section or key counts (Section, Key): a later one need not be kept either.
bool IniText::Keeps(const std::set<std::string> IniWanted::*names, std::string_view name) const
{
    return !wanted_ || (wanted_->*names).contains(AsciiUpper(name));
}

// A value in quotes of one kind at both ends loses them, blanks inside kept (Wine 8: "' x '" gives
// " x "); a lone or unpaired quote stays.
std::string_view IniText::Unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

void IniText::Hold(std::string& held, std::string_view bytes, std::size_t bound)
{
    if (held.size() < bound)
        held.append(bytes.substr(0, bound - held.size()));
}

void IniText::Piece(std::size_t number, std::string_view piece, bool ends)
{
    number_ = number;
    Hold(lineStart_, piece, kLongestLineHeld);
    for (std::size_t end; (end = piece.find_first_of("\r\n")) != std::string_view::npos;) {
        Hold(iniLine_, piece.substr(0, end), kLongestIniLine);
        IniLine(iniLine_);
        iniLine_.clear();
        piece.remove_prefix(end + 1);
    }
    Hold(iniLine_, piece, kLongestIniLine);
    if (!ends)
        return;
    IniLine(iniLine_);
    iniLine_.clear();
    for (const auto& [section, key] : madeOnLine_)
        (key == kNoKey ? sections_[section].line : sections_[section].entries[key].line).text = lineStart_;
    madeOnLine_.clear();
    lineStart_.clear();
}

void IniText::IniLine(std::string_view line)
{
    std::string_view text = Trimmed(line);
    const std::size_t close = text.starts_with('[') ? text.find(']') : std::string_view::npos;
    const std::size_t equals = text.find('=');
    if (close != std::string_view::npos) {
        std::string_view name = Trimmed(text.substr(1, close - 1));
        skipping_ = !Keeps(&IniWanted::sections, name) || (wanted_ && Section(name));
        if (!skipping_) {
            sections_.push_back({std::string(name), {number_, {}}, {}});
            madeOnLine_.emplace_back(sections_.size() - 1, kNoKey);
        }
    } else if (equals != std::string_view::npos && !text.starts_with(';') && !skipping_) {
        // Only a line with "=" is a key; "[Main" without its bracket is no section header either
        // (its keys stay in the section before), as for GetPrivateProfileString.
        std::string_view key = Trimmed(text.substr(0, equals));
        if (Keeps(&IniWanted::keys, key) && !(wanted_ && !sections_.empty() && Key(sections_.back(), key))) {
            if (sections_.empty())
                sections_.push_back({});
            sections_.back().entries.push_back(
                {std::string(key), std::string(Unquoted(Trimmed(text.substr(equals + 1)))), {number_, {}}});
            madeOnLine_.emplace_back(sections_.size() - 1, sections_.back().entries.size() - 1);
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
