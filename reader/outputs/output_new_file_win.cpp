#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "reader/outputs/output_new_file.h"

// _O_EXCL is CreateFileW's CREATE_NEW. Who may read the file is the folder's inherited access
// list, as for any file made on Windows; the read-only bit is all the permission bits carry.
int OpenNewFileExclusively(const std::filesystem::path& path)
{
    return ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

std::filesystem::perms PermissionsOfNewFile()
{
    return std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
}
