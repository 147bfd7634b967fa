#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "reader/model/report_model.h"

// A settings file's text read as Windows' profile functions (GetPrivateProfileString) read it:
// "[section]" lines, "key=value" lines, ";" comments; names and values without the blanks around
// them; section and key names compared without regard to the case of a to z. Where a section or a
// key stands twice, the first one counts, as it does for the programs that read the file.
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

class IniText {
public:
    // The file's lines as the report holds them; a line may still hold a lone CR or LF, which
    // ends an INI line as well.
    explicit IniText(const std::vector<ReportLine>& lines);
    // Lines given one by one, in order (a file's text read back from the report).
    IniText() = default;
    void Line(std::size_t number, std::string_view text);

    const IniSection* Section(std::string_view name) const;
    static const IniEntry* Key(const IniSection& section, std::string_view key);

private:
    std::vector<IniSection> sections_;
};
