#pragma once
#include "reader/compare/compare.h"

// The drive scan's libraries and programs of two reports compared, item key by item key (folder and
// name without case): the nth item of a key in one report against the nth of the same key in the
// other, listed as keyed entries are (those gone and changed, then those added, each in the order of
// NumberedKey). A scan of millions of lines of few distinct items is compared through runs of one
// item, never item by item.
void DiffLibraries(const ParsedReport& before, const ParsedReport& after, const TakeChange& take);
void DiffPrograms(const ParsedReport& before, const ParsedReport& after, const TakeChange& take);
