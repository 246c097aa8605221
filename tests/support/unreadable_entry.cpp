/*
 * Makes one file-system entry of the requested kind with plain POSIX calls, and reports success
 * only when each call for it succeeded.
 */
#include "support/unreadable_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rukimo::testing {

bool makeEntry(UnreadableEntry entry, const QByteArray& path)
{
    switch (entry) {
    // A failed open hands -1 to close, which fails too, so one comparison covers both.
    case UnreadableEntry::Empty: return ::close(::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) == 0;
    case UnreadableEntry::Directory: return ::mkdir(path.constData(), 0755) == 0;
    case UnreadableEntry::Fifo: return ::mkfifo(path.constData(), 0644) == 0;
    case UnreadableEntry::LinkToDevZero: return ::symlink("/dev/zero", path.constData()) == 0;
    case UnreadableEntry::DanglingLink: return ::symlink("gone.html", path.constData()) == 0;
    case UnreadableEntry::Sparse200MB: {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool sized = fd >= 0 && ::ftruncate(fd, 200 * 1000 * 1000) == 0;
        // Close runs even when sizing failed, so the descriptor does not leak.
        return fd >= 0 && ::close(fd) == 0 && sized;
    }
    }
    return false;
}

}  // namespace rukimo::testing
