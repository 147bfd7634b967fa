#pragma once
#include <cstddef>
#include <ostream>

// The most entries the page shows of one list (table rows, a finding's evidence lines, a settings
// file's lines, error lines): a browser takes minutes to lay out a table of a million rows, and
// nobody reads past the first few hundred. Nothing is lost: every line of the report stands in the
// whole report text at the page's end, and --json lists every entry.
constexpr std::size_t kPageListBound = 200;

// The note after a list cut at the bound: how many entries more (what: "libraries", "lines"...),
// and a link to the first of them (its report line number) in the whole report text.
void WriteMoreEntries(std::ostream& out, std::size_t more, const char* what, std::size_t firstLine);
