#include "reader/store/settings_rows.h"

#include "reader/rules/ini_text.h"
#include "reader/rules/trimmed.h"
#include "reader/store/long_text.h"
#include "reader/store/row_batch.h"

namespace {

// Each INI line of a settings file as Windows' profile functions read it, written as a row. A
// report line may be as long as the report (a binary file named .INI is one line) and comes in
// pieces; a lone CR or LF inside it ends an INI line as well. An INI line is kept up to its first
// kLongestIniLine bytes, as the rules read it (cut before the character that would pass them): a
// section, key and value are never longer.
class SettingsKeyRows {
public:
    SettingsKeyRows(StoreDatabase& database, std::int64_t fileId)
        : rows_(database, "settings_keys", "settings_file_id, section, key, value, line", 5), fileId_(fileId)
    {
    }

    void Piece(std::size_t number, std::string_view piece, bool ends)
    {
        for (std::size_t end; (end = piece.find_first_of("\r\n")) != std::string_view::npos;) {
            Hold(piece.substr(0, end));
            IniLine(number);
            piece.remove_prefix(end + 1);
        }
        Hold(piece);
        if (ends)
            IniLine(number);
    }
    void Finish() { rows_.Finish(); }

private:
    void Hold(std::string_view bytes)
    {
        if (cut_)
            return;
        std::size_t room = kLongestIniLine - iniLine_.size();
        if (bytes.size() > room) {
            cut_ = true;
            while (room > 0 && (static_cast<unsigned char>(bytes[room]) & 0xC0) == 0x80)
                --room;
            bytes = bytes.substr(0, room);
        }
        iniLine_.append(bytes);
    }

    void IniLine(std::size_t number)
    {
        const std::string_view text = Trimmed(iniLine_);
        if (text.starts_with('[')) {
            section_ = Trimmed(text.substr(1, text.find(']') - 1));
        } else if (!text.empty() && !text.starts_with(';')) {
            const std::size_t equals = text.find('=');
            const std::string_view value =
                equals == std::string_view::npos ? "" : Trimmed(text.substr(equals + 1));
            rows_.Add({fileId_, StoreText(section_), StoreText(Trimmed(text.substr(0, equals))), StoreText(value),
                       StoreNumber(number)});
        }
        iniLine_.clear();
        cut_ = false;
    }

    RowBatch rows_;
    std::int64_t fileId_;
    std::string section_;  // "" before the first section
    std::string iniLine_;  // the INI line under way
    bool cut_ = false;     // it reached kLongestIniLine: the rest of it is passed over
};

}  // namespace

void WriteSettingsFiles(StoreDatabase& database, std::int64_t reportId, const ParsedReport& report)
{
    for (std::size_t position = 0; position < report.settingsFiles.size(); ++position) {
        const SettingsFile& file = report.settingsFiles[position];
        const std::optional<std::int64_t> fileId = database.QueryNumber(
            "INSERT INTO settings_files (report_id, position, name, read, complete, line) "
            "VALUES ($1, $2, $3, $4, $5, $6) RETURNING id",
            {reportId, StoreNumber(position), StoreText(file.name), StoreFlag(file.read), StoreFlag(file.complete),
             StoreNumber(file.line)});
        if (!file.read)
            continue;
        // The keys go with the text's first reading; a text read again is only written.
        SettingsKeyRows keys(database, *fileId);
        bool firstReading = true;
        database.WriteText("settings_files", "text", *fileId, [&](const TakeText& take) {
            JoinedLinePieces text(take);
            ReadSettingsTextPieces(report, file, [&](std::size_t number, std::string_view piece, bool ends) {
                text.Piece(piece, ends);
                if (firstReading)
                    keys.Piece(number, piece, ends);
            });
            if (firstReading)
                keys.Finish();
            firstReading = false;
        });
    }
}
