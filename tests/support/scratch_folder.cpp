/*
 * Builds per-test folders below the temporary folder and removes them again. The constructor names
 * a folder from the process id and a shared counter, clears any leftover tree of that name, and
 * creates the folder with its parents. The destructor removes the folder with RemoveTree. Paths
 * inside come from operator/, and MakeFolder, MakeFile and CopyFixture create missing parents
 * first. Errors that a test cannot go on from throw std::runtime_error with an ASCII-only path.
 */
#include "support/scratch_folder.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "sysinfo/file_version.h"
#include "win/unique_handle.h"

namespace {

// Keeps ASCII and turns every other unit into '?', so that paths fit a runtime_error message.
std::string Narrow(std::wstring_view text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

void MakeParents(const std::wstring& path)
{
    // Starts after the drive root ("C:\") and creates every prefix that ends before a backslash,
    // ignoring failures such as an existing folder. For "C:\a\b\" it makes C:\a and then C:\a\b.
    // For a path without a final backslash, the last part is left out.
    for (size_t pos = path.find(L'\\', 3); pos != std::wstring::npos; pos = path.find(L'\\', pos + 1))
        ::CreateDirectoryW(path.substr(0, pos).c_str(), nullptr);
}

}  // namespace

ScratchFolder::ScratchFolder()
{
    // Shared by all instances in the process, so two scratch folders of one run never get the same
    // name.
    static std::atomic<unsigned> counter{0};
    wchar_t temp[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW gives the length without the null, or the size it needs when the buffer is too
    // small, hence the check against MAX_PATH.
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temporary folder");
    path_ = std::wstring(temp, length) + L"dorvex-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++);
    RemoveTree(path_);
    // The trailing backslash makes MakeParents create path_ itself. The CreateDirectoryW that
    // follows then normally meets ERROR_ALREADY_EXISTS, which is accepted.
    MakeParents(path_ + L"\\");
    if (!::CreateDirectoryW(path_.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        throw std::runtime_error("cannot create scratch folder " + Narrow(path_));
}

ScratchFolder::~ScratchFolder()
{
    RemoveTree(path_);
}

std::wstring ScratchFolder::operator/(std::wstring_view relative) const
{
    return path_ + L"\\" + std::wstring(relative);
}

std::wstring ScratchFolder::MakeFolder(std::wstring_view relative) const
{
    std::wstring full = *this / relative;
    MakeParents(full + L"\\");
    ::CreateDirectoryW(full.c_str(), nullptr);
    return full;
}

std::wstring ScratchFolder::MakeFile(std::wstring_view relative, std::string_view bytes) const
{
    std::wstring full = *this / relative;
    MakeParents(full);
    // CREATE_ALWAYS replaces an existing file. With no bytes the file stays empty and no write is
    // made.
    UniqueFile file(::CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw std::runtime_error("cannot create " + Narrow(full));
    DWORD written = 0;
    if (!bytes.empty() && !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        throw std::runtime_error("cannot write " + Narrow(full));
    return full;
}

void RemoveTree(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::DeleteFileW(path.c_str());
        return;
    }
    // A link or junction is removed as itself and never walked, so nothing outside the tree is
    // deleted.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW entry;
        UniqueFind find(::FindFirstFileW((path + L"\\*").c_str(), &entry));
        if (find) {
            do {
                std::wstring name = entry.cFileName;
                if (name != L"." && name != L"..")
                    RemoveTree(path + L"\\" + name);
            } while (::FindNextFileW(find.get(), &entry));
        }
    }
    ::RemoveDirectoryW(path.c_str());
}

std::wstring FixtureFolder()
{
    std::wstring exe = ProgramFilePath();
    return exe.substr(0, exe.rfind(L'\\')) + L"\\fixtures";
}

void CopyFixture(std::wstring_view fixtureName, const std::wstring& destination)
{
    MakeParents(destination);
    std::wstring source = FixtureFolder() + L"\\" + std::wstring(fixtureName);
    // FALSE lets the copy replace an existing destination.
    if (!::CopyFileW(source.c_str(), destination.c_str(), FALSE))
        throw std::runtime_error("cannot copy fixture " + Narrow(source) + " to " + Narrow(destination));
}
