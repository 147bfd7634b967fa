#pragma once
#include "reader/compare/compare.h"

// A settings file's text where its report holds it: read back line by line, never held.
struct SettingsText {
    const ParsedReport& report;
    const SettingsFile& file;
};

// Whether two texts are the same: read back side by side, up to the first pair of lines that
// differ (nothing about a text is kept from the parse but where it is).
bool SameSettingsText(const SettingsText& a, const SettingsText& b);

// The lines that differ between two texts: matched now by their hashes (8 bytes a line of both
// texts, freed once matched), then both texts read back once, forward, each time the result is
// called, for the lines shown and to check the lines matched. What is held until then are the runs
// of lines that differ, whose number the matching bounds.
ChangedLines SettingsLinesChanged(const SettingsText& before, const SettingsText& after, LineHasher hash);
