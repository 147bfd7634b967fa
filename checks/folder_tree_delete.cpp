#include "checks/folder_tree_delete.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "common/error.h"
#include "win/unique_handle.h"

namespace {

// The length at which CreateDirectoryW stops accepting paths without the long-path prefix.
constexpr size_t kMaxFolderPath = 248;

bool HasInvalidPathChars(const std::wstring& path)
{
    for (wchar_t c : path) {
        // Wildcards would turn the listing pattern into a search of other folders.
        if (c < 32 || c == L'"' || c == L'<' || c == L'>' || c == L'|' || c == L'*' || c == L'?')
            return true;
    }
    return false;
}

bool IsLink(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool IsDotEntry(const wchar_t* name)
{
    return (name[0] == L'.' && name[1] == 0) || (name[0] == L'.' && name[1] == L'.' && name[2] == 0);
}

void RemoveFolderEntry(const std::wstring& path)
{
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(path.c_str());
}

void DeleteFileEntry(const std::wstring& path)
{
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(path.c_str());
}

// One folder being listed. The walk keeps its own stack of these so that a deep tree cannot
// exhaust the thread's stack.
struct Listing {
    explicit Listing(std::wstring folder) : folder(std::move(folder)) {}

    std::wstring folder;
    UniqueFind find;
    bool opened = false;

    bool Next(WIN32_FIND_DATAW& entry)
    {
        if (!opened) {
            opened = true;
            find.reset(::FindFirstFileW((folder + L"\\*").c_str(), &entry));
            return static_cast<bool>(find);
        }
        if (find && ::FindNextFileW(find.get(), &entry))
            return true;
        // ERROR_NO_MORE_FILES is the normal end; any other error ends this folder's listing too,
        // a single failure that leaves the folder in place.
        find.reset();
        return false;
    }
};

// Deletes what is inside the folder, not the folder itself.
void DeleteContent(const std::wstring& root)
{
    std::vector<Listing> stack;
    stack.emplace_back(root);
    WIN32_FIND_DATAW entry;
    while (!stack.empty()) {
        Listing& current = stack.back();
        if (!current.Next(entry)) {
            std::wstring folder = std::move(current.folder);
            stack.pop_back();  // closes the search before its folder is removed
            if (!stack.empty())
                RemoveFolderEntry(folder);
            continue;
        }
        if (IsDotEntry(entry.cFileName))
            continue;
        std::wstring path = current.folder + L"\\" + entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            // Windows: DeleteFileW on a link to a file removes the link. Wine 8 lists a Unix
            // symlink to a file as a plain file and deletes its target instead.
            DeleteFileEntry(path);
        } else if (IsLink(entry.dwFileAttributes)) {
            // A junction or symbolic link: what it points at is not part of this tree. Wine shows a
            // Unix symlink as a directory with reparse tag 0, so every reparse point counts, not
            // only name surrogates. (Wine 8 follows the link in RemoveDirectoryW: the removal fails
            // on a non-empty target and the link stays; Windows removes the link itself.)
            RemoveFolderEntry(path);
        } else {
            stack.emplace_back(std::move(path));
        }
    }
}

}  // namespace

void DeleteFolderTree(const std::wstring& folder)
{
    if (folder.length() >= kMaxFolderPath)
        throw Error(L"The specified path is too long: " + folder);
    if (HasInvalidPathChars(folder))
        throw Error(L"The path holds invalid characters: " + folder);
    DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw Error(L"The directory does not exist: " + folder);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw Error(L"The path names a file, not a directory: " + folder);

    // A folder that is itself a link is handled like a link met inside a tree: only the link goes.
    if (!IsLink(attributes))
        DeleteContent(folder);
    RemoveFolderEntry(folder);
}
