#include "reader/parse/settings_files_parse.h"

#include <utility>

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

SettingsFilesParser::SettingsFilesParser(std::vector<SettingsFile>& files, NumberRuns& unrecognised)
    : files_(files), unrecognised_(unrecognised)
{
}

bool SettingsFilesParser::StartsFile(std::string_view lastFrame) const
{
    const std::string& frame = window_[0].text;
    return IsFrame(frame) && lastFrame == frame && IsSettingsFileName(window_[1].text, frame.size());
}

void SettingsFilesParser::Line(std::size_t number, std::string_view text)
{
    fileJustStarted_ = held_ == 2 && StartsFile(text);
    if (fileJustStarted_) {
        files_.push_back({window_[1].text, window_[1].number, number + 1});
        held_ = 0;
        return;
    }
    if (held_ == 2) {
        Take(window_[0].number, window_[0].text.empty());
        std::swap(window_[0], window_[1]);
        held_ = 1;
    }
    // Only a frame begins a file: a line after no frame is text at once, without being held.
    if (held_ == 1 && !IsFrame(window_[0].text)) {
        Take(window_[0].number, window_[0].text.empty());
        held_ = 0;
    }
    if (held_ == 0 && !IsFrame(text)) {
        Take(number, text.empty());
        return;
    }
    window_[held_].number = number;
    window_[held_].text.assign(text);
    ++held_;
}

void SettingsFilesParser::UnendedLine(std::size_t number, std::string_view text)
{
    TakeAsText(number, text.empty());
}

void SettingsFilesParser::TakeHeld()
{
    for (std::size_t i = 0; i < held_; ++i)
        Take(window_[i].number, window_[i].text.empty());
    held_ = 0;
}

bool SettingsFilesParser::TakesPlainText() const
{
    return held_ == 0 || !IsFrame(window_[held_ - 1].text);
}

void SettingsFilesParser::TextLine(std::size_t number)
{
    TakeAsText(number, false);
}

// A line that cannot end a frame: what was held is text, and so is the line.
void SettingsFilesParser::TakeAsText(std::size_t number, bool empty)
{
    fileJustStarted_ = false;
    TakeHeld();
    Take(number, empty);
}

void SettingsFilesParser::Take(std::size_t number, bool empty)
{
    if (files_.empty()) {
        // Before the first file only the closing empty line of a stage whose entries were all folders.
        if (!empty)
            unrecognised_.push_back(number);
        return;
    }
    ++files_.back().textLines;
    lastLineEmpty_ = empty;
}

void SettingsFilesParser::End(bool stageComplete)
{
    TakeHeld();
    if (files_.empty())
        return;
    SettingsFile& last = files_.back();
    if (!stageComplete) {
        last.complete = false;
    } else if (last.textLines == 0) {
        // The listing stopped at this file: its name was written, its text could not be read.
        last.read = false;
    } else if (last.textLines > 1 && lastLineEmpty_) {
        // The stage's closing empty line is no part of the last file.
        --last.textLines;
    }
}
