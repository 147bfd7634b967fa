#pragma once
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "reader/findings/findings.h"

// Gives the evidence lines that outputs show on their own (each group's first line, every line of a
// finding without groups) their text exactly as the report holds it (UTF-8 in the
// report's code page), read again from the report's bytes: the findings keep line numbers only
// while the report is parsed, so nothing of the report's text is held for them.
//
// nextPiece hands the deciphered bytes from the start, piece by piece, and an empty view at the end.
// Reading stops after the last line wanted. Lines are counted as the parser counts them; only the
// lines wanted are converted.
void QuoteEvidence(std::vector<Finding>& findings, unsigned codePage,
                   const std::function<std::string_view()>& nextPiece);

// Every evidence line of the finding with its text, in the finding's order: the texts quoted
// already, the others read back from the report (lines: the parsed report's) in one pass over the
// finding's lines. For the outputs that list every line (JSON, the page's folded lines). Only the
// lines before endIndex when given: nothing after them is read. A line's text lasts for its visit.
void VisitEvidenceTexts(const Finding& finding, const ReportLineSource* lines,
                        const std::function<void(std::size_t index, const ReportLineView& line)>& visit,
                        std::size_t endIndex = std::numeric_limits<std::size_t>::max());

// The same from the whole report at once.
void QuoteEvidence(std::vector<Finding>& findings, unsigned codePage, std::string_view bytes);
