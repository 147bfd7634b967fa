/*
 * Deciphers the report piece by piece and turns each deciphered piece into shown text. Raw passes
 * the bytes unchanged. A single-byte code page whose CR and LF are those very bytes goes through a
 * byte table, with CR LF found among the bytes. Any other code page goes through the converter and
 * then the lone line-end escape. BeginsLikeReport reads ahead into head_, which Next hands out
 * first, and lastTwo_ follows the last two deciphered bytes across pieces.
 */
#include "reader/decipher/report_text_stream.h"

#include <algorithm>

#include "reader/codepage/code_page_decoder.h"
#include "report_format/report_lines.h"

namespace {

// The report's key is the GUID text, hashed with SHA-1; the vector is derived from the key.
constexpr std::string_view kDigestName = "SHA1";

// A report's text starts with the header's version prefix or, for a failed run, with the error
// block's first line.
constexpr std::string_view kReportBeginnings[] = {kProgramVersionPrefix, kErrorBlockFirstLine};

constexpr std::size_t LongestBeginning()
{
    std::size_t longest = 0;
    for (std::string_view beginning : kReportBeginnings)
        longest = std::max(longest, beginning.size());
    return longest;
}

// Each byte's form within a line (form, then a lone CR or LF escaped), where the bytes CR and LF
// are those characters and nothing else is (not so in EBCDIC, whose LF is another byte) and no other
// character's form holds either: only there are the line ends the bytes CR LF.
std::optional<SingleByteTable> LineTable(unsigned codePage, CharacterForm form)
{
    // Each of the 256 bytes is decoded alone. The table is refused if some other byte decodes to
    // CR or LF, or if CR or LF decodes to anything but itself.
    CodePageDecoder decoder(codePage);
    for (unsigned value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        const std::optional<std::string> utf8 = decoder.DecodeAlone(byte);
        const bool lineEnd = utf8 && (*utf8 == "\r" || *utf8 == "\n");
        if (lineEnd != (byte == '\r' || byte == '\n') || (lineEnd && utf8->front() != byte))
            return std::nullopt;
    }
    bool lineEndsKept = true;
    // Each character's form must keep CR and LF as they are and add neither anywhere else.
    // Otherwise the line ends in the formed text would not match the bytes, and the converter is
    // used instead.
    std::optional<SingleByteTable> table = FormedSingleByteTable(decoder, [&](std::string_view utf8, std::string& out) {
        std::string formed;
        if (form)
            form(utf8, formed);
        else
            AppendValidUtf8(utf8, formed);
        const bool lineEnd = utf8 == "\r" || utf8 == "\n";
        if (lineEnd ? formed != utf8 : formed.find_first_of("\r\n") != std::string::npos)
            lineEndsKept = false;
        LoneLineEndEscape lone;
        // Each character is escaped alone, so the table's entries for CR and LF are their escaped
        // lone forms. Real line ends are written by AppendThroughLineTable itself.
        lone.Append(formed, out);
        lone.Finish(out);
    });
    return lineEndsKept ? std::move(table) : std::nullopt;
}

}  // namespace

ReportTextStream::ReportTextStream(std::istream& cipher, std::string_view key, const ReportTextOptions& options,
                                   std::size_t pieceSize)
    : cipher_(cipher), options_(options), decipher_(key, "", kDigestName), piece_(pieceSize, '\0')
{
    // Raw text needs neither a table nor a converter.
    if (options.raw)
        return;
    lineTable_ = LineTable(options.codePage, options.form);
    if (!lineTable_)
        converter_.emplace(options.codePage, options.form);
}

std::string_view ReportTextStream::NextPlain(bool& last)
{
    // Reading past the end sets failbit, not badbit, so only a real failure throws. A read of zero
    // bytes marks the end, and Finish gives the decipher's last bytes.
    cipher_.read(piece_.data(), static_cast<std::streamsize>(piece_.size()));
    if (cipher_.bad())
        throw ReportReadError(L"reading failed");
    auto count = static_cast<std::size_t>(cipher_.gcount());
    last = count == 0;
    std::string_view plain = last ? decipher_.Finish() : decipher_.Update(std::string_view(piece_.data(), count));
    // Kept for the cut-short check at the end, which must see the bytes before any conversion.
    lastTwo_.append(plain.substr(plain.size() - std::min<std::size_t>(2, plain.size())));
    // Only two bytes are kept: pieces ending "A\r" and then "\n" give "A\r\n", trimmed to "\r\n".
    if (lastTwo_.size() > 2)
        lastTwo_.erase(0, lastTwo_.size() - 2);
    return plain;
}

bool ReportTextStream::BeginsLikeReport()
{
    // Reads until head_ is as long as the longest beginning or the text ends. A shorter text
    // simply fails the comparisons.
    while (!headIsLast_ && head_.size() < LongestBeginning()) {
        std::string_view plain = NextPlain(headIsLast_);
        head_.append(plain);
    }
    // Set whether or not the head matches, so that Next still starts with the bytes read here.
    headWaiting_ = true;
    for (std::string_view beginning : kReportBeginnings)
        if (std::string_view(head_).substr(0, beginning.size()) == beginning)
            return true;
    return false;
}

std::string_view ReportTextStream::ToText(std::string_view plain, bool last)
{
    if (options_.raw)
        return plain;
    if (lineTable_) {
        text_.clear();
        AppendThroughLineTable(plain, last);
        return text_;
    }
    converted_.clear();
    converter_->Convert(plain, converted_);
    // On the last piece, both Finish calls let go of whatever the converter and lineEnds_ still
    // hold.
    if (last)
        converter_->Finish(converted_);
    text_.clear();
    lineEnds_.Append(converted_, text_);
    if (last)
        lineEnds_.Finish(text_);
    return text_;
}

void ReportTextStream::AppendThroughLineTable(std::string_view plain, bool last)
{
    constexpr std::string_view kLineEnd = "\r\n";
    // A CR held back from the last piece. An empty piece that is not the last cannot settle it
    // yet. If this piece starts with LF, the pair is a line end; otherwise it is shown as a lone
    // CR.
    if (crWaiting_) {
        if (plain.empty() && !last)
            return;
        crWaiting_ = false;
        if (plain.starts_with('\n')) {
            text_ += kLineEnd;
            plain.remove_prefix(1);
        } else {
            lineTable_->Append("\r", text_);
        }
    }
    for (std::size_t end; (end = plain.find(kLineEnd)) != std::string_view::npos;) {
        lineTable_->Append(plain.substr(0, end), text_);
        text_ += kLineEnd;
        plain.remove_prefix(end + kLineEnd.size());
    }
    // A CR at the end of a piece may pair with the next piece's LF, so it is held back. On the
    // last piece it goes through the table as a lone CR.
    if (!last && plain.ends_with('\r')) {
        crWaiting_ = true;
        plain.remove_suffix(1);
    }
    lineTable_->Append(plain, text_);
}

std::string_view ReportTextStream::Next()
{
    // A piece whose text is empty, because it was all held back or nothing was deciphered, is
    // skipped, so that an empty view means only the end.
    while (!ended_) {
        std::string_view plain;
        if (headWaiting_) {
            headWaiting_ = false;
            plain = head_;
            ended_ = headIsLast_;
        } else {
            plain = NextPlain(ended_);
        }
        std::string_view text = ToText(plain, ended_);
        if (!text.empty())
            return text;
    }
    return {};
}
