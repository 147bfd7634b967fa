/*
 * Keeps each evidence line's number in its run store and a text only for lines that have one,
 * keyed by the line's index; reading a line back pairs its number with that text or an empty one.
 */
#include "reader/findings/evidence_lines.h"

EvidenceLines::EvidenceLines(std::initializer_list<ReportLine> lines)
{
    for (const ReportLine& line : lines)
        push_back(line);
}

EvidenceLines::EvidenceLines(const std::vector<ReportLine>& lines)
{
    for (const ReportLine& line : lines)
        push_back(line);
}

void EvidenceLines::push_back(const ReportLine& line)
{
    // The index is taken before the number is appended, so it is the new line's own; an empty text
    // is never stored, so TextAt reports that line as unquoted.
    if (!line.text.empty())
        texts_.emplace(numbers_.size(), line.text);
    numbers_.push_back(line.number);
}

const std::string* EvidenceLines::TextAt(std::size_t index) const
{
    auto found = texts_.find(index);
    return found == texts_.end() ? nullptr : &found->second;
}

void EvidenceLines::SetText(std::size_t index, std::string text)
{
    texts_[index] = std::move(text);
}

ReportLine EvidenceLines::operator[](std::size_t index) const
{
    const std::string* text = TextAt(index);
    return {numbers_[index], text ? *text : std::string()};
}

std::vector<ReportLine> EvidenceLines::Lines() const
{
    std::vector<ReportLine> lines;
    lines.reserve(size());
    for (std::size_t i = 0; i < size(); ++i)
        lines.push_back((*this)[i]);
    return lines;
}
