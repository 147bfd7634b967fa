#pragma once
#include <string>

// The benchmark's folder tree: the same layout for the same size on every machine. Each folder
// holds 20 files and up to 3 subfolders, filled breadth first until the tree has the requested
// number of entries (files and folders). About one file in 250 is a scan candidate (a library or
// program name of the right length), a third of those named like a product program; five files
// are matching libraries carrying version data (copies of versionSource).
struct BenchTree {
    unsigned long entries = 0;        // files and folders below the root
    unsigned long candidates = 0;     // names the scan shows and compares
    unsigned long programs = 0;       // names the scan reports as product programs
    unsigned long libraries = 0;      // names the scan reports as component libraries
};

// The tree's layout for a size, without touching the disk.
BenchTree PlanBenchTree(unsigned long entries);

// Makes the tree below root unless a finished one is there already (a marker file beside it is
// written last, so an interrupted generation is started again). Throws Error on failure.
BenchTree MakeBenchTree(const std::wstring& root, unsigned long entries, const std::wstring& versionSource);
