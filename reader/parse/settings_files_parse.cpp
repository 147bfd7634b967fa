#include "reader/parse/settings_files_parse.h"

#include "reader/base/ascii_text.h"
#include "report_format/report_lines.h"

namespace {

bool IsFrame(std::string_view text)
{
    return !text.empty() && text.find_first_not_of(kSettingsFrameCharacter) == std::string_view::npos;
}

// A name as the stage shows it: a to z upper-cased, nothing a file name on Windows cannot hold.
bool IsDisplayName(std::string_view text)
{
    if (text.empty())
        return false;
    for (unsigned char c : text)
        if ((c >= 'a' && c <= 'z') || c < 0x20 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) !=
                                                       std::string_view::npos)
            return false;
    return true;
}

}  // namespace

SettingsFilesParser::SettingsFilesParser(std::vector<SettingsFile>& files, std::vector<ReportLine>& unrecognised)
    : files_(files), unrecognised_(unrecognised)
{
}

bool SettingsFilesParser::StartsFile() const
{
    const std::string& frame = window_[0].text;
    const std::string& name = window_[1].text;
    return IsFrame(frame) && window_[2].text == frame && IsDisplayName(name) && Utf16Length(name) == frame.size();
}

void SettingsFilesParser::Line(std::size_t number, std::string_view text)
{
    window_.push_back({number, std::string(text)});
    if (window_.size() < 3)
        return;
    if (StartsFile()) {
        files_.push_back({window_[1].text, {}, window_[1].number});
        linesOfFile_ = 0;
        window_.clear();
        return;
    }
    Take(window_.front());
    window_.erase(window_.begin());
}

void SettingsFilesParser::Take(const ReportLine& line)
{
    if (files_.empty()) {
        // Before the first file only the closing empty line of a stage whose entries were all folders.
        if (!line.text.empty())
            unrecognised_.push_back(line);
        return;
    }
    std::string& text = files_.back().text;
    if (linesOfFile_++ > 0)
        text += "\r\n";
    text += line.text;
}

void SettingsFilesParser::End(bool stageComplete)
{
    for (const ReportLine& line : window_)
        Take(line);
    window_.clear();
    if (files_.empty())
        return;
    SettingsFile& last = files_.back();
    if (stageComplete && linesOfFile_ == 0) {
        // The listing stopped at this file: its name was written, its text could not be read.
        last.read = false;
    } else if (stageComplete && linesOfFile_ > 0 && last.text.ends_with("\r\n")) {
        // The stage's closing empty line is no part of the last file.
        last.text.resize(last.text.size() - 2);
    }
}
