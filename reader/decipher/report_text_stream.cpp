#include "reader/decipher/report_text_stream.h"

#include <algorithm>

#include "report_format/report_lines.h"

namespace {

// The report's key is the GUID text, hashed with SHA-1; the vector is derived from the key.
constexpr std::string_view kDigestName = "SHA1";

constexpr std::string_view kReportBeginnings[] = {kProgramVersionPrefix, kErrorBlockFirstLine};

constexpr std::size_t LongestBeginning()
{
    std::size_t longest = 0;
    for (std::string_view beginning : kReportBeginnings)
        longest = std::max(longest, beginning.size());
    return longest;
}

}  // namespace

ReportTextStream::ReportTextStream(std::istream& cipher, std::string_view key, const ReportTextOptions& options,
                                   std::size_t pieceSize)
    : cipher_(cipher), options_(options), decipher_(key, "", kDigestName), piece_(pieceSize, '\0')
{
    if (!options.raw)
        converter_.emplace(options.codePage, options.form);
}

std::string_view ReportTextStream::NextPlain(bool& last)
{
    cipher_.read(piece_.data(), static_cast<std::streamsize>(piece_.size()));
    if (cipher_.bad())
        throw ReportReadError(L"reading failed");
    auto count = static_cast<std::size_t>(cipher_.gcount());
    last = count == 0;
    std::string_view plain = last ? decipher_.Finish() : decipher_.Update(std::string_view(piece_.data(), count));
    // Kept for the cut-short check at the end, which must see the bytes before any conversion.
    lastTwo_.append(plain.substr(plain.size() - std::min<std::size_t>(2, plain.size())));
    if (lastTwo_.size() > 2)
        lastTwo_.erase(0, lastTwo_.size() - 2);
    return plain;
}

bool ReportTextStream::BeginsLikeReport()
{
    while (!headIsLast_ && head_.size() < LongestBeginning()) {
        std::string_view plain = NextPlain(headIsLast_);
        head_.append(plain);
    }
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
    converted_.clear();
    converter_->Convert(plain, converted_);
    if (last)
        converter_->Finish(converted_);
    text_.clear();
    lineEnds_.Append(converted_, text_);
    if (last)
        lineEnds_.Finish(text_);
    return text_;
}

std::string_view ReportTextStream::Next()
{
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
