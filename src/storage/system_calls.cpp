#include "storage/system_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace rukimo {

int SystemCalls::statAt(int folder, const char* name, struct stat* status, int flags)
{
    return ::fstatat(folder, name, status, flags);
}

int SystemCalls::openAt(int folder, const char* name, int flags, mode_t mode)
{
    return ::openat(folder, name, flags, mode);
}

int SystemCalls::status(int fd, struct stat* result)
{
    return ::fstat(fd, result);
}

ssize_t SystemCalls::readAt(int fd, void* bytes, size_t size, off_t offset)
{
    return ::pread(fd, bytes, size, offset);
}

ssize_t SystemCalls::writeAt(int fd, const void* bytes, size_t size, off_t offset)
{
    return ::pwrite(fd, bytes, size, offset);
}

int SystemCalls::sync(int fd)
{
    return ::fsync(fd);
}

int SystemCalls::syncData(int fd)
{
    return ::fdatasync(fd);
}

int SystemCalls::syncFileSystem(int fd)
{
    return ::syncfs(fd);
}

int SystemCalls::close(int fd)
{
    return ::close(fd);
}

int SystemCalls::renameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags)
{
    return ::renameat2(fromFolder, from, toFolder, to, flags);
}

int SystemCalls::linkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    return ::linkat(fromFolder, from, toFolder, to, flags);
}

int SystemCalls::unlinkAt(int folder, const char* name, int flags)
{
    return ::unlinkat(folder, name, flags);
}

SystemCalls& plainSystemCalls()
{
    static SystemCalls calls;
    return calls;
}

}  // namespace rukimo
