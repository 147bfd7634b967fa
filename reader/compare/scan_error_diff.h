#pragma once
#include "reader/compare/compare.h"

// The scan's error lines of two reports compared in scan order, as two texts of lines: each line on
// its own (a folder that can be read again is a change as much as a new one), matched by line
// hashes (8 bytes a line of both reports, freed once matched), then both reports' error lines read
// back once, forward, each line that differs handed to take as it is read (removed, then the lines
// added in its place).
void DiffScanErrors(const ParsedReport& before, const ParsedReport& after, LineHasher hash, const TakeChange& take);
