#include "storage/record_file.h"

#include "storage/file_in_folder.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace rukimo {

namespace {

constexpr std::size_t recordSize = 2;

bool isRegular(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Reads bytes 0 and 1; false when the file is shorter or reading fails.
bool readRecord(int fd, unsigned char (&bytes)[recordSize])
{
    std::size_t done = 0;
    while (done < recordSize) {
        const ssize_t n = ::pread(fd, bytes + done, recordSize - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes bytes 0 and 1; the errno of the failure, or 0. A write that makes
// no progress without an errno counts as an I/O error.
int writeRecord(int fd, std::int16_t value)
{
    const auto raw = static_cast<std::uint16_t>(value);
    const unsigned char bytes[recordSize] = {static_cast<unsigned char>(raw & 0xFF),
                                             static_cast<unsigned char>(raw >> 8)};
    std::size_t done = 0;
    while (done < recordSize) {
        const ssize_t n = ::pwrite(fd, bytes + done, recordSize - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

WriteResult failure(WriteError error, int systemError)
{
    return WriteResult{error, systemError};
}

// Writes the record and closes fd; a failing close loses the data as surely
// as a failing write, so both count.
WriteResult writeAndClose(int fd, std::int16_t value)
{
    const int writeErrno = writeRecord(fd, value);
    const int closeResult = ::close(fd);
    const int closeErrno = errno;
    if (writeErrno != 0)
        return failure(WriteError::WriteFailed, writeErrno);
    if (closeResult != 0)
        return failure(WriteError::WriteFailed, closeErrno);
    return {};
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file the game creates holds the whole record or is not there at all: when
// writing fails, the name goes again, provided it still names this file.
WriteResult createRecord(const FileInFolder& file, std::int16_t value)
{
    const int fd = ::openat(file.folder(), file.name(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return failure(WriteError::OpenFailed, errno);
    struct stat made {};
    const bool known = ::fstat(fd, &made) == 0;
    const WriteResult written = writeAndClose(fd, value);
    struct stat now {};
    if (!written.ok() && known && ::fstatat(file.folder(), file.name(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        sameFile(made, now))
        ::unlinkat(file.folder(), file.name(), 0);
    return written;
}

WriteResult overwriteRecord(const FileInFolder& file, std::int16_t value)
{
    const int fd = ::openat(file.folder(), file.name(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failure(WriteError::OpenFailed, errno);
    // Something else may have taken the name since the check.
    if (!isRegular(fd)) {
        ::close(fd);
        return failure(WriteError::NotRegularFile, 0);
    }
    return writeAndClose(fd, value);
}

}  // namespace

ReadResult RecordFile::read(const std::string& path)
{
    const FileInFolder file(path);
    struct stat status {};
    // Checking first keeps devices from being opened at all.
    if (!file.isOpen() || ::fstatat(file.folder(), file.name(), &status, 0) != 0 || !S_ISREG(status.st_mode))
        return {};
    // O_NONBLOCK: should a FIFO take the name after the check, opening it
    // still returns at once, and fstat then turns it down.
    const int fd = ::openat(file.folder(), file.name(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    unsigned char bytes[recordSize] = {};
    const bool complete = isRegular(fd) && readRecord(fd, bytes);
    ::close(fd);
    if (!complete)
        return {};
    const auto raw = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    return ReadResult{true, static_cast<std::int16_t>(raw)};
}

WriteResult RecordFile::write(const std::string& path, std::int16_t value)
{
    const FileInFolder file(path);
    if (!file.isOpen())
        return failure(WriteError::OpenFailed, file.error());
    struct stat entry {};
    if (::fstatat(file.folder(), file.name(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return createRecord(file, value);
        return failure(WriteError::OpenFailed, errno);
    }
    struct stat target {};
    if (::fstatat(file.folder(), file.name(), &target, 0) != 0) {
        if (S_ISLNK(entry.st_mode) && errno == ENOENT)
            return failure(WriteError::DanglingLink, ENOENT);
        return failure(WriteError::OpenFailed, errno);
    }
    if (!S_ISREG(target.st_mode))
        return failure(WriteError::NotRegularFile, 0);
    return overwriteRecord(file, value);
}

}  // namespace rukimo
