#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/model/report_model.h"

// The settings files stage of a report: each file as a frame of "*", its name and the same frame,
// then its whole text and a line end; one empty line after the last file. A file's text is free, so
// only a frame the stage itself writes counts as structure: a name the stage's search can find, as
// the stage writes it, between two frames as long as the name.
class SettingsFilesParser {
public:
    SettingsFilesParser(std::vector<SettingsFile>& files, NumberRuns& unrecognised);

    void Line(std::size_t number, std::string_view text);
    // Whether the next line, when neither empty nor a frame, is a file's text whatever it holds: it
    // cannot be the name of a frame begun before it (the last line held is no frame).
    bool TakesPlainText() const;
    // A line that is neither empty nor a frame, given when TakesPlainText() said so.
    void TextLine(std::size_t number);
    // The last line of a report that ends inside it: text, never a frame.
    void UnendedLine(std::size_t number, std::string_view text);
    // Whether the last line given completed a frame, name and frame.
    bool FileJustStarted() const { return fileJustStarted_; }
    // The stage has ended. complete: the run's own "Scanning..." line followed, so the last line
    // given was the stage's closing empty line (or the frame of a file that could not be read);
    // else the report ends inside the stage and its last file has no end.
    void End(bool stageComplete);

private:
    void Take(std::size_t number, bool empty);
    void TakeAsText(std::size_t number, bool empty);
    void TakeHeld();
    bool StartsFile(std::string_view lastFrame) const;

    std::vector<SettingsFile>& files_;
    NumberRuns& unrecognised_;
    // The last two lines, held until it is clear whether they begin a frame, name and frame; their
    // strings are reused from line to line.
    std::array<ReportLine, 2> window_;
    std::size_t held_ = 0;
    bool lastLineEmpty_ = false;
    bool fileJustStarted_ = false;
};

// Whether text is a settings file's name as the stage writes it between its frames: found by the
// search "*.ini" (whose last extension begins with "ini", as a short name can make it match), a to z
// upper-cased, nothing Windows refuses in a name, and "?" for a character the ANSI code page lacks.
// frameLength: the frame's asterisks, the name's length in UTF-16 in the program.
bool IsSettingsFileName(std::string_view name, std::size_t frameLength);
