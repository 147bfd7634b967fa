/*
 * Builds or only counts a synthetic folder tree for benchmarks. The tree is filled breadth-first
 * until it reaches a target number of entries. Each folder gets up to 20 files, then a named
 * library if its number is listed, then up to 3 subfolders. Files, libraries and folders all count
 * as entries. PlanBenchTree counts without touching the disk, and MakeBenchTree writes the tree
 * under a root.
 */
#include "bench/bench_tree.h"

#include <windows.h>

#include <cstdio>
#include <deque>

#include "common/error.h"
#include "win/system_error.h"
#include "win/unique_handle.h"

namespace {

constexpr unsigned kFilesPerFolder = 20;
constexpr unsigned kFoldersPerFolder = 3;
constexpr unsigned long kCandidateEvery = 250;
// Folders (by creation number) that receive one matching library each.
constexpr unsigned long kLibraryFolders[] = {3, 31, 313, 3131, 31313};
const wchar_t* const kLibraryNames[] = {L"OBI32.DLL", L"KRAMBO3.DLL", L"yex.dll", L"Gorp.dll", L"VL_HOLD.DLL"};
// Beside the root, so that the walk does not count it.
const wchar_t kMarker[] = L".complete";

// What the tree holds, whether it is made or only counted.
class Layout {
public:
    Layout(unsigned long entries, bool make, std::wstring versionSource)
        : target_(entries), make_(make), versionSource_(std::move(versionSource))
    {
    }

    BenchTree Walk(const std::wstring& root)
    {
        // folderNumber counts folders in the order they leave the queue, with the root as 0. With
        // the root's 20 files as entries 0 to 19, dir0000020 is folder 1 and dir0000022 is folder
        // 3, which receives OBI32.DLL.
        std::deque<std::wstring> folders{root};
        unsigned long folderNumber = 0;
        // Every inner loop checks the target too, so the count stops exactly on it. With a target
        // of 10, the root holds ten files and no folders.
        while (!folders.empty() && tree_.entries < target_) {
            const std::wstring folder = folders.front();
            folders.pop_front();
            for (unsigned i = 0; i < kFilesPerFolder && tree_.entries < target_; ++i)
                AddFile(folder);
            for (unsigned long n = 0; n < std::size(kLibraryFolders); ++n) {
                if (kLibraryFolders[n] == folderNumber && tree_.entries < target_)
                    AddLibrary(folder, kLibraryNames[n]);
            }
            for (unsigned i = 0; i < kFoldersPerFolder && tree_.entries < target_; ++i) {
                wchar_t name[32];
                // The current entry number is unique, since every addition raises it by one, so no
                // two subfolders share a name.
                std::swprintf(name, std::size(name), L"\\dir%07lu", tree_.entries);
                folders.push_back(folder + name);
                // An existing folder is accepted, so a partial tree left by an earlier attempt is
                // reused; files are opened with CREATE_ALWAYS and overwritten.
                if (make_ && !::CreateDirectoryW(folders.back().c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
                    throw Error(L"Cannot create " + folders.back() + L": " + SystemErrorText(::GetLastError()));
                ++tree_.entries;
            }
            ++folderNumber;
        }
        return tree_;
    }

private:
    void AddFile(const std::wstring& folder)
    {
        const unsigned long n = tree_.entries;
        wchar_t name[40];
        // Entry numbers divisible by 250 are candidates, and the quotient modulo 3 picks the kind.
        // For example, 250 gives quotient 1 and Lumentra0000250.exe, counted as a program.
        if (n % kCandidateEvery == 0) {
            ++tree_.candidates;
            switch ((n / kCandidateEvery) % 3) {
            case 0: std::swprintf(name, std::size(name), L"\\lib%07lu.dll", n); break;
            case 1: std::swprintf(name, std::size(name), L"\\Lumentra%07lu.exe", n); ++tree_.programs; break;
            default: std::swprintf(name, std::size(name), L"\\helper%07lu.exe", n); break;
            }
        } else {
            std::swprintf(name, std::size(name), L"\\file%07lu.dat", n);
        }
        if (make_) {
            const std::wstring path = folder + name;
            UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file)
                throw Error(L"Cannot create " + path + L": " + SystemErrorText(::GetLastError()));
        }
        ++tree_.entries;
    }

    void AddLibrary(const std::wstring& folder, const wchar_t* name)
    {
        const std::wstring path = folder + L"\\" + name;
        // FALSE lets the copy overwrite a library left by an earlier attempt.
        if (make_ && !::CopyFileW(versionSource_.c_str(), path.c_str(), FALSE))
            throw Error(L"Cannot copy " + versionSource_ + L" to " + path + L": " + SystemErrorText(::GetLastError()));
        ++tree_.candidates;
        ++tree_.libraries;
        ++tree_.entries;
    }

    BenchTree tree_;
    unsigned long target_;
    bool make_;
    std::wstring versionSource_;
};

}  // namespace

BenchTree PlanBenchTree(unsigned long entries)
{
    // Without make_ the same walk runs with no file operations, so the counts equal those of a
    // tree made with the same target.
    return Layout(entries, false, {}).Walk(L"");
}

BenchTree MakeBenchTree(const std::wstring& root, unsigned long entries, const std::wstring& versionSource)
{
    // The marker is written only after Walk returns without throwing, so an interrupted build has
    // none and is built again.
    if (::GetFileAttributesW((root + kMarker).c_str()) != INVALID_FILE_ATTRIBUTES)
        return PlanBenchTree(entries);
    ::CreateDirectoryW(root.c_str(), nullptr);
    BenchTree tree = Layout(entries, true, versionSource).Walk(root);
    UniqueFile marker(::CreateFileW((root + kMarker).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return tree;
}
