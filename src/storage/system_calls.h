#pragma once
// The system calls the record file makes, behind one small interface so
// that a test can wrap it: place an entry between two calls of a save, or
// fail one with the errno a disk would give. Each member behaves as the
// POSIX call it is named after (-1 and errno on failure); the plain one
// only forwards.

#include <sys/stat.h>
#include <sys/types.h>

namespace rukimo {

class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    virtual int statAt(int folder, const char* name, struct stat* status, int flags);
    virtual int openAt(int folder, const char* name, int flags, mode_t mode = 0);
    virtual int status(int fd, struct stat* result);
    virtual ssize_t readAt(int fd, void* bytes, size_t size, off_t offset);
    virtual ssize_t writeAt(int fd, const void* bytes, size_t size, off_t offset);
    virtual int sync(int fd);
    virtual int syncData(int fd);
    virtual int syncFileSystem(int fd);
    virtual int close(int fd);
    virtual int renameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
    virtual int linkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    virtual int unlinkAt(int folder, const char* name, int flags);
};

// The calls as the system makes them.
SystemCalls& plainSystemCalls();

}  // namespace rukimo
