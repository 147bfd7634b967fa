#pragma once
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "reader/base/lone_line_end_escape.h"
#include "reader/base/control_escape.h"
#include "reader/codepage/code_page.h"
#include "report/decipher_stream.h"

struct ReportTextOptions {
    unsigned codePage = 1252;
    // The deciphered bytes as they are: no conversion, no escapes.
    bool raw = false;
    // Each converted character's form (the page's text has its entities made as well).
    CharacterForm form = ShowControls;
};

// How much cipher text is read at a time: little enough that memory stays flat, enough that the
// per-piece work does not show.
inline constexpr std::size_t kReportPieceSize = 64 * 1024;

// The report file failed while it was being read.
class ReportReadError : public Error {
public:
    using Error::Error;
};

// A report's text, read from its cipher bytes piece by piece, so that memory does not grow with the
// report: deciphered and, unless raw, converted to UTF-8 with control characters made visible
// (CR LF stays, a lone CR or LF is escaped).
class ReportTextStream {
public:
    // Throws Error for an unknown code page, before anything is read.
    ReportTextStream(std::istream& cipher, std::string_view key, const ReportTextOptions& options,
                     std::size_t pieceSize = kReportPieceSize);

    // Whether the text begins as a report does: the header, or the error block of a failed run. The
    // cipher cannot tell a wrong key from a right one; this can. Called before the first Next: it
    // reads ahead what it needs, and Next still gives the text from its start.
    bool BeginsLikeReport();
    // The next piece of text, empty at the end. The view lasts until the next call. Throws
    // ReportReadError when the file fails.
    std::string_view Next();
    // At the end: whether the text ends with CR LF, as every finished report does. One that does
    // not was cut short.
    bool EndsWithLineEnd() const { return lastTwo_ == "\r\n"; }

private:
    // The next deciphered bytes, and whether they are the last.
    std::string_view NextPlain(bool& last);
    std::string_view ToText(std::string_view plain, bool last);
    void AppendThroughLineTable(std::string_view plain, bool last);

    std::istream& cipher_;
    ReportTextOptions options_;
    DecipherStream decipher_;
    std::optional<CodePageConverter> converter_;
    // A single-byte code page's bytes as they are shown within a line, a lone CR or LF escaped too:
    // the text is written in one pass, its line ends (the bytes CR LF) found among the bytes.
    std::optional<SingleByteTable> lineTable_;
    bool crWaiting_ = false;  // the piece before ended with a CR: a line end if LF comes next
    std::string piece_;
    std::string head_;  // bytes read ahead by BeginsLikeReport
    bool headIsLast_ = false;
    bool headWaiting_ = false;
    bool ended_ = false;
    std::string lastTwo_;
    LoneLineEndEscape lineEnds_;
    std::string converted_;
    std::string text_;
};
