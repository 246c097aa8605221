#include "storage/record_file.h"

#include "storage/file_in_folder.h"
#include "storage/write_failure.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <optional>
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

WriteResult failure(WriteError error)
{
    return WriteResult{error, 0};
}

// Writes the record and closes fd; a failing close loses the data as surely
// as a failing write, so both count. A new record is synced too, before
// its name is given to it.
WriteResult writeAndClose(int fd, std::int16_t value, bool sync)
{
    int error = writeRecord(fd, value);
    if (error == 0 && sync && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error == 0 ? WriteResult{} : writeFailure(error);
}

// A name of the record's folder that no other save uses: this process's id
// and a count, so that two threads or two instances never share one.
std::string temporaryName(const char* recordName)
{
    static std::atomic<unsigned> count{0};
    return std::string(".") + recordName + '.' + std::to_string(::getpid()) + '.' + std::to_string(count++);
}

// Gives the new record its name unless one has appeared meanwhile: EEXIST
// then. Where a file system cannot rename without replacing, a hard link
// does the same.
int giveName(const FileInFolder& file, const std::string& temporary)
{
    if (::renameat2(file.folder(), temporary.c_str(), file.folder(), file.name(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;
    const int linked = ::linkat(file.folder(), temporary.c_str(), file.folder(), file.name(), 0) == 0 ? 0 : errno;
    ::unlinkat(file.folder(), temporary.c_str(), 0);
    return linked;
}

// A record the game creates appears whole or not at all: it is written and
// synced under a temporary name, then named. Nothing when a record appeared
// at the name in the meantime; the caller then writes that one.
std::optional<WriteResult> createRecord(const FileInFolder& file, std::int16_t value)
{
    std::string temporary;
    int fd = -1;
    while (fd < 0) {
        temporary = temporaryName(file.name());
        fd = ::openat(file.folder(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return writeFailure(errno);
    }
    const WriteResult written = writeAndClose(fd, value, true);
    if (!written.ok()) {
        ::unlinkat(file.folder(), temporary.c_str(), 0);
        return written;
    }
    const int error = giveName(file, temporary);
    if (error == EEXIST) {
        ::unlinkat(file.folder(), temporary.c_str(), 0);
        return std::nullopt;
    }
    if (error != 0) {
        ::unlinkat(file.folder(), temporary.c_str(), 0);
        return writeFailure(error);
    }
    return written;
}

// Only a link of the player's own (or root's) is followed, as the kernel's
// protected-symlinks rule does in a shared folder: another user's link
// could point at any file of the player's.
bool mayFollow(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

bool sameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Replaces bytes 0 and 1 of the regular file found at the name, reached
// through the link entry when entry is one. Nothing when the name no longer
// holds entry: the caller looks again.
std::optional<WriteResult> overwriteRecord(const FileInFolder& file, const struct stat& entry, std::int16_t value)
{
    const bool link = S_ISLNK(entry.st_mode);
    const int fd = ::openat(file.folder(), file.name(),
                            O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW));
    if (fd < 0 && errno == ELOOP && !link)
        return std::nullopt;  // a link has taken the name since the check
    if (fd < 0)
        return writeFailure(errno);
    struct stat now {};
    if (link && (::fstatat(file.folder(), file.name(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameEntry(now, entry))) {
        ::close(fd);
        return std::nullopt;
    }
    // Something else may have taken the name since the check.
    if (!isRegular(fd)) {
        ::close(fd);
        return failure(WriteError::NotRegularFile);
    }
    return writeAndClose(fd, value, false);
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
        return writeFailure(file.error());
    // A record made by another instance between the look and the creation
    // is written in place (the last writer wins); so is one whose entry
    // changed between the look and the opening, judged again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat entry {};
        if (::fstatat(file.folder(), file.name(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return writeFailure(errno);
            if (const std::optional<WriteResult> created = createRecord(file, value))
                return *created;
            continue;
        }
        struct stat target {};
        if (::fstatat(file.folder(), file.name(), &target, 0) != 0) {
            if (S_ISLNK(entry.st_mode) && errno == ENOENT)
                return failure(WriteError::DanglingLink);
            return writeFailure(errno);
        }
        if (S_ISLNK(entry.st_mode) && !mayFollow(entry))
            return failure(WriteError::ForeignLink);
        if (!S_ISREG(target.st_mode))
            return failure(WriteError::NotRegularFile);
        if (const std::optional<WriteResult> written = overwriteRecord(file, entry, value))
            return *written;
    }
    return writeFailure(EEXIST);
}

}  // namespace rukimo
