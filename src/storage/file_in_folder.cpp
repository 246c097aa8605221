#include "storage/file_in_folder.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace rukimo {

namespace {

// Takes over from and closes it on success and failure alike; errno is saved first because close
// may overwrite it.
int openStep(int from, const std::string& piece)
{
    const int fd = ::openat(from, piece.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int saved = errno;
    if (from != AT_FDCWD)
        ::close(from);
    errno = saved;
    return fd;
}

}  // namespace

int openFolder(const std::string& folder)
{
    if (folder.empty() || folder.front() != '/') {
        errno = ENOENT;
        return -1;
    }
    if (folder.find('\0') != std::string::npos) {
        errno = EINVAL;
        return -1;
    }
    // Walks the path in pieces shorter than PATH_MAX, each cut at a '/'.
    constexpr std::size_t kLongest = PATH_MAX - 1;
    int fd = AT_FDCWD;
    std::size_t start = 0;
    while (start < folder.size()) {
        std::size_t end = folder.size();
        if (end - start > kLongest) {
            // Were kLongest 5, /ab/cd/ef would be opened as /ab and then cd/ef. No slash after
            // start means that a single name is too long.
            end = folder.rfind('/', start + kLongest);
            if (end == std::string::npos || end <= start) {
                if (fd != AT_FDCWD)
                    ::close(fd);
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        if (end > start) {
            fd = openStep(fd, folder.substr(start, end - start));
            if (fd < 0)
                return -1;
        }
        start = end + 1;
    }
    return fd;
}

int syncFolder(SystemCalls& calls, int folder, int onDisk)
{
    const int fd = calls.openAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != EACCES)
            return errno;
        return calls.syncFileSystem(onDisk) == 0 ? 0 : errno;
    }
    const int error = calls.sync(fd) == 0 ? 0 : errno;
    calls.close(fd);
    return error;
}

FileInFolder::FileInFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (path.find('\0') != std::string::npos) {
        error_ = EINVAL;
        return;
    }
    if (path.empty() || path.front() != '/' || slash == std::string::npos) {
        error_ = ENOENT;
        return;
    }
    if (slash + 1 == path.size()) {
        error_ = EISDIR;
        return;
    }
    name_ = path.substr(slash + 1);
    // For /a the part before the slash is empty, which openFolder refuses, so the root is named
    // outright.
    folder_ = openFolder(slash == 0 ? std::string("/") : path.substr(0, slash));
    if (folder_ < 0)
        error_ = errno;
}

FileInFolder::~FileInFolder()
{
    if (folder_ >= 0)
        ::close(folder_);
}

}  // namespace rukimo
