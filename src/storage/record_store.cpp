#include "storage/record_store.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/file_in_folder.h"

namespace rukimo {

namespace {

// 0 once folder stands as a folder (links followed), else the errno. Folders
// are reached through their parent held open, so a path past PATH_MAX works.
int makeFolder(const std::string& folder)
{
    if (const int existing = openFolder(folder); existing >= 0) {
        ::close(existing);
        return 0;
    }
    if (errno != ENOENT)
        return errno;  // ENOTDIR: a file stands in the folder's place
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int error = makeFolder(folder.substr(0, slash)); error != 0)
            return error;
    }
    const FileInFolder entry(folder);
    if (!entry.isOpen())
        return entry.error();
    struct stat link {};
    if (::fstatat(entry.folder(), entry.name(), &link, AT_SYMLINK_NOFOLLOW) == 0)
        return ENOENT;  // a link to nothing: never made through
    if (::mkdirat(entry.folder(), entry.name(), 0700) == 0)
        return 0;
    // Someone else may have made it in the meantime.
    const int error = errno;
    if (const int made = error == EEXIST ? openFolder(folder) : -1; made >= 0) {
        ::close(made);
        return 0;
    }
    return error;
}

}  // namespace

ReadResult RecordStore::read(const std::string& path)
{
    return file_.read(path);
}

WriteResult RecordStore::write(const std::string& path, std::int16_t value)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int error = makeFolder(path.substr(0, slash)); error != 0)
            return WriteResult{error == ENOENT ? WriteError::DanglingLink : WriteError::OpenFailed, error};
    }
    return file_.write(path, value);
}

}  // namespace rukimo
