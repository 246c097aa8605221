#include "storage/record_store.h"

#include <cerrno>
#include <sys/stat.h>

namespace rukimo {

namespace {

// 0 once folder stands as a folder (links followed), else the errno.
int makeFolder(const std::string& folder)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    struct stat link {};
    if (::lstat(folder.c_str(), &link) == 0)
        return ENOENT;  // a link to nothing: never made through
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        if (const int error = makeFolder(folder.substr(0, slash)); error != 0)
            return error;
    }
    if (::mkdir(folder.c_str(), 0700) == 0)
        return 0;
    // Someone else may have made it in the meantime.
    const int error = errno;
    return error == EEXIST && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? 0 : error;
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
