#pragma once
#include <string>
#include <string_view>

// A fresh folder below the temporary folder, removed with everything in it when the owner ends.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& path() const { return path_; }
    // path + "\" + relative
    std::wstring operator/(std::wstring_view relative) const;
    // Creates the folder (and its parents) below the scratch folder; gives its full path.
    std::wstring MakeFolder(std::wstring_view relative) const;
    // Writes a file below the scratch folder (parents created); gives its full path.
    std::wstring MakeFile(std::wstring_view relative, std::string_view bytes = {}) const;

private:
    std::wstring path_;
};

// Removes a folder tree (test clean-up only: it resets attributes and does not follow links).
void RemoveTree(const std::wstring& path);

// The folder holding the fixtures built with the tests (small PE files with version resources).
std::wstring FixtureFolder();
// Copies a fixture to a destination path (parents created).
void CopyFixture(std::wstring_view fixtureName, const std::wstring& destination);
