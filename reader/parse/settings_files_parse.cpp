#include "reader/parse/settings_files_parse.h"

#include "reader/base/ascii_text.h"
#include "report_format/report_lines.h"

namespace {

bool IsFrame(std::string_view text)
{
    return !text.empty() && text.find_first_not_of(kSettingsFrameCharacter) == std::string_view::npos;
}

// What the search matches after the name's last dot, as the stage writes it.
constexpr std::string_view kSearchedExtension = "INI";

}  // namespace

bool IsSettingsFileName(std::string_view name, std::size_t frameLength)
{
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || !name.substr(dot + 1).starts_with(kSearchedExtension))
        return false;
    std::size_t replaced = 0;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || c < 0x20 || c == 0x7F ||
            std::string_view("\\/:*\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
        replaced += c == '?';
    }
    // A "?" stands for one character the code page lacked: one UTF-16 unit, or two for a character
    // beyond the basic plane.
    std::size_t length = Utf16Length(name);
    return frameLength >= length && frameLength <= length + replaced;
}

SettingsFilesParser::SettingsFilesParser(std::vector<SettingsFile>& files, std::vector<ReportLine>& unrecognised)
    : files_(files), unrecognised_(unrecognised)
{
}

bool SettingsFilesParser::StartsFile(const ReportLine& lastFrame) const
{
    const std::string& frame = window_[0].text;
    return IsFrame(frame) && lastFrame.text == frame && IsSettingsFileName(window_[1].text, frame.size());
}

void SettingsFilesParser::Line(std::size_t number, std::string_view text)
{
    ReportLine line{number, std::string(text)};
    fileJustStarted_ = window_.size() == 2 && StartsFile(line);
    if (fileJustStarted_) {
        files_.push_back({window_[1].text, window_[1].number, number + 1});
        linesOfFile_ = 0;
        window_.clear();
        return;
    }
    if (window_.size() == 2) {
        Take(window_.front());
        window_.erase(window_.begin());
    }
    window_.push_back(std::move(line));
}

void SettingsFilesParser::UnendedLine(std::size_t number, std::string_view text)
{
    for (const ReportLine& line : window_)
        Take(line);
    window_.clear();
    fileJustStarted_ = false;
    Take({number, std::string(text)});
}

void SettingsFilesParser::Take(const ReportLine& line)
{
    if (files_.empty()) {
        // Before the first file only the closing empty line of a stage whose entries were all folders.
        if (!line.text.empty())
            unrecognised_.push_back(line);
        return;
    }
    SettingsFile& file = files_.back();
    ++linesOfFile_;
    textHashBeforeLast_ = file.textHash;
    file.textLines = linesOfFile_;
    file.textHash = TextLinesHash(file.textHash, line.text);
    lastLineEmpty_ = line.text.empty();
}

void SettingsFilesParser::End(bool stageComplete)
{
    for (const ReportLine& line : window_)
        Take(line);
    window_.clear();
    if (files_.empty())
        return;
    SettingsFile& last = files_.back();
    if (!stageComplete) {
        last.complete = false;
    } else if (linesOfFile_ == 0) {
        // The listing stopped at this file: its name was written, its text could not be read.
        last.read = false;
    } else if (linesOfFile_ > 1 && lastLineEmpty_) {
        // The stage's closing empty line is no part of the last file: the text is made again
        // without it.
        last.textLines = linesOfFile_ - 1;
        last.textHash = textHashBeforeLast_;
    }
}
