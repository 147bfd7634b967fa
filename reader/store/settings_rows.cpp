#include "reader/store/settings_rows.h"

#include "reader/rules/trimmed.h"
#include "reader/store/long_text.h"
#include "reader/store/row_batch.h"

namespace {

// Each INI line of a settings file as Windows' profile functions read it, written as a row.
class SettingsKeyRows {
public:
    SettingsKeyRows(StoreDatabase& database, std::int64_t fileId)
        : rows_(database, "settings_keys", "settings_file_id, section, key, value, line", 5), fileId_(fileId)
    {
    }

    // A report line may still hold a lone CR or LF, which ends an INI line as well.
    void Line(std::size_t number, std::string_view rest)
    {
        while (true) {
            const std::size_t end = rest.find_first_of("\r\n");
            IniLine(number, Trimmed(rest.substr(0, end)));
            if (end == std::string_view::npos)
                return;
            rest.remove_prefix(end + 1);
        }
    }
    void Finish() { rows_.Finish(); }

private:
    void IniLine(std::size_t number, std::string_view text)
    {
        if (text.starts_with('[')) {
            section_ = Trimmed(text.substr(1, text.find(']') - 1));
            return;
        }
        if (text.empty() || text.starts_with(';'))
            return;
        const std::size_t equals = text.find('=');
        const std::string_view value = equals == std::string_view::npos ? "" : Trimmed(text.substr(equals + 1));
        rows_.Add({fileId_, StoreText(section_), StoreText(Trimmed(text.substr(0, equals))), StoreText(value),
                   StoreNumber(number)});
    }

    RowBatch rows_;
    std::int64_t fileId_;
    std::string section_;  // "" before the first section
};

}  // namespace

void WriteSettingsFiles(StoreDatabase& database, std::int64_t reportId, const ParsedReport& report)
{
    for (std::size_t position = 0; position < report.settingsFiles.size(); ++position) {
        const SettingsFile& file = report.settingsFiles[position];
        const std::optional<std::int64_t> fileId = database.QueryNumber(
            "INSERT INTO settings_files (report_id, position, name, read, complete, line, text) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
            {reportId, StoreNumber(position), StoreText(file.name), StoreFlag(file.read), StoreFlag(file.complete),
             StoreNumber(file.line), file.read ? StoreValue{std::string()} : StoreValue{}});
        if (!file.read)
            continue;
        LongTextColumn text(database, "UPDATE settings_files SET text = text || $1 WHERE id = $2", *fileId);
        SettingsKeyRows keys(database, *fileId);
        ReadSettingsText(report, file, [&](std::size_t number, std::string_view line) {
            text.Line(line);
            keys.Line(number, line);
        });
        text.Finish();
        keys.Finish();
    }
}
