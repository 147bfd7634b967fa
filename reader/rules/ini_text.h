#pragma once
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/model/report_model.h"
#include "reader/rules/name_pattern.h"

// A settings file's text read as Windows' profile functions (GetPrivateProfileString) read it:
// "[section]" lines, "key=value" lines, ";" comments; names and values without the blanks around
// them, a value without the quotes around it; section and key names compared without regard to the
// case of a to z only (Wine 8 finds "[ГЛАВНАЯ]" as "ГЛАВНАЯ", not as "главная"). Where a section or
// a key stands twice, the first one counts, as it does for the programs that read the file.
// tests/reader/rules/ini_profile_cases.h holds the texts measured against the system.
struct IniEntry {
    std::string key;
    std::string value;
    ReportLine line;
};

struct IniSection {
    std::string name;  // "" for the keys before the first section
    ReportLine line;   // number 0 for the keys before the first section
    std::vector<IniEntry> entries;
};

// The sections and keys that something will ask an IniText about (names upper-cased): a text read
// with them keeps only those, so that a file as large as the report costs no more than the rules.
struct IniWanted {
    std::set<std::string> sections;
    std::set<std::string> keys;
    // The names of the files the rules look into: no other file's text is read back.
    std::vector<const NamePattern*> files;

    bool WantsFile(std::string_view name) const
    {
        return std::any_of(files.begin(), files.end(), [&](const NamePattern* file) { return file->Matches(name); });
    }
};

// A report line may be as long as the report (a binary file named .INI is one line), and a lone CR
// or LF inside it ends an INI line: a line is taken in pieces. An INI line is read up to its first
// kLongestIniLine bytes, far past any section, key or value a program reads through the profile
// functions (their buffers are the caller's, of a few hundred characters); the rest of that INI
// line is passed over, and the next INI line is read as usual. A section's or key's report line is
// quoted as its first kLongestLineHeld bytes, as evidence lines are.
inline constexpr std::size_t kLongestIniLine = 1024 * 1024;

class IniText {
public:
    // The file's lines as the report holds them; a line may still hold a lone CR or LF, which
    // ends an INI line as well.
    explicit IniText(const std::vector<ReportLine>& lines);
    // Lines given one by one, in order (a file's text read back from the report).
    explicit IniText(const IniWanted* wanted = nullptr) : wanted_(wanted) {}
    void Line(std::size_t number, std::string_view text) { Piece(number, text, true); }
    // A line given in pieces, in order, ends set for its last.
    void Piece(std::size_t number, std::string_view piece, bool ends);

    const IniSection* Section(std::string_view name) const;
    static const IniEntry* Key(const IniSection& section, std::string_view key);

private:
    bool Keeps(const std::set<std::string> IniWanted::*names, std::string_view name) const;
    static std::string_view Unquoted(std::string_view value);

    void IniLine(std::string_view text);
    // Appends to held up to bound.
    static void Hold(std::string& held, std::string_view bytes, std::size_t bound);

    const IniWanted* wanted_ = nullptr;  // none: everything is kept
    std::vector<IniSection> sections_;
    // Reading a section that is not kept: its keys are skipped.
    bool skipping_ = false;
    // The report line under way: its number, its beginning (its quote), the INI line under way, and
    // the sections and keys it made so far (section index, key index or none), quoted when it ends.
    std::size_t number_ = 0;
    std::string lineStart_;
    std::string iniLine_;
    std::vector<std::pair<std::size_t, std::size_t>> madeOnLine_;
};
