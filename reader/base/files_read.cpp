/*
 * Keeps one process-wide map from a file's identity to what the run calls it, behind one mutex, so
 * StartRun, Add and Which may be called from several threads at once.
 */
#include "reader/base/files_read.h"

#include <map>
#include <mutex>

namespace {

std::mutex gMutex;
std::map<FileIdentity, std::string> gFiles;

}  // namespace

namespace files_read {

void StartRun()
{
    std::lock_guard lock(gMutex);
    gFiles.clear();
}

void Add(const FileIdentity& identity, const std::string& description)
{
    std::lock_guard lock(gMutex);
    // emplace keeps the first entry, so adding an identity twice leaves its first description in
    // place.
    gFiles.emplace(identity, description);
}

std::optional<std::string> Which(const FileIdentity& identity)
{
    std::lock_guard lock(gMutex);
    auto found = gFiles.find(identity);
    return found == gFiles.end() ? std::nullopt : std::optional<std::string>(found->second);
}

}  // namespace files_read
