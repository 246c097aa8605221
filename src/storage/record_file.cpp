#include "storage/record_file.h"

#include "storage/file_in_folder.h"
#include "storage/write_failure.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace rukimo {

namespace {

constexpr std::size_t recordSize = 2;

// How often a save looks again when the entry at the record's name changed
// between its look and its opening or naming (another program made,
// deleted or replaced it) before it says that it cannot settle.
constexpr int kAttempts = 8;

WriteResult failure(WriteError error)
{
    return WriteResult{error, 0};
}

// The system error of a failed call, or 0.
int errorOf(int returned)
{
    return returned == 0 ? 0 : errno;
}

bool sameEntry(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Only a link of the player's own (or root's) is followed, as the kernel's
// protected-symlinks rule does in a shared folder: another user's link
// could point at any file of the player's.
bool mayFollow(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

std::string temporaryPrefix(const char* recordName)
{
    return std::string(".") + recordName + '.';
}

// A name of the record's folder that no other save uses: this process's id
// and a count, so that two threads or two instances never share one.
std::string temporaryName(const char* recordName)
{
    static std::atomic<unsigned> count{0};
    return temporaryPrefix(recordName) + std::to_string(::getpid()) + '.' + std::to_string(count++);
}

// The process that made the temporary called name (prefix, digits, '.',
// digits), or 0 when name is none of the record's temporaries.
pid_t writerOf(const std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    long pid = 0;
    std::size_t at = prefix.size();
    for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && pid < 1L << 30; ++at)
        pid = pid * 10 + (name[at] - '0');
    if (at == prefix.size() || at + 1 >= name.size() || name[at] != '.')
        return 0;
    for (++at; at < name.size(); ++at) {
        if (name[at] < '0' || name[at] > '9')
            return 0;
    }
    return static_cast<pid_t>(pid);
}

bool isRunning(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool isRegular(SystemCalls& calls, int fd)
{
    struct stat status {};
    return calls.status(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Reads bytes 0 and 1; false when the file is shorter or reading fails.
bool readRecord(SystemCalls& calls, int fd, unsigned char (&bytes)[recordSize])
{
    std::size_t done = 0;
    while (done < recordSize) {
        const ssize_t n = calls.readAt(fd, bytes + done, recordSize - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// One save of the record: the calls it makes, the record's folder held
// open, and the value it stores. Every step that finds the name changed
// since the look gives nothing, and the save looks again.
class Save {
public:
    Save(SystemCalls& calls, const FileInFolder& file, std::int16_t value) : calls_(calls), file_(file), value_(value)
    {
    }

    WriteResult run()
    {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            struct stat entry {};
            if (calls_.statAt(file_.folder(), file_.name(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    return writeFailure(errno);
                if (const std::optional<WriteResult> created = create())
                    return *created;
                continue;
            }
            struct stat target {};
            if (calls_.statAt(file_.folder(), file_.name(), &target, 0) != 0) {
                if (S_ISLNK(entry.st_mode) && errno == ENOENT)
                    return failure(WriteError::DanglingLink);
                if (errno == ENOENT)
                    continue;
                return writeFailure(errno);
            }
            if (S_ISLNK(entry.st_mode) && !mayFollow(entry))
                return failure(WriteError::ForeignLink);
            if (!S_ISREG(target.st_mode))
                return failure(WriteError::NotRegularFile);
            if (const std::optional<WriteResult> written = overwrite(entry))
                return *written;
        }
        return failure(WriteError::KeptChanging);
    }

private:
    // Writes bytes 0 and 1 and puts them on the disk (with the file's size
    // and, for a new record, the rest of what it is): the errno of the
    // failure, or 0. A write that makes no progress without an errno
    // counts as an I/O error.
    int writeAndSync(int fd, bool newRecord)
    {
        const auto raw = static_cast<std::uint16_t>(value_);
        const unsigned char bytes[recordSize] = {static_cast<unsigned char>(raw & 0xFF),
                                                 static_cast<unsigned char>(raw >> 8)};
        std::size_t done = 0;
        while (done < recordSize) {
            const ssize_t n = calls_.writeAt(fd, bytes + done, recordSize - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            if (n == 0)
                return EIO;
            done += static_cast<std::size_t>(n);
        }
        return errorOf(newRecord ? calls_.sync(fd) : calls_.syncData(fd));
    }

    // Closes fd; a failing close loses the data as surely as a failing
    // write, so it counts unless something failed before.
    WriteResult closeAfter(int fd, int error)
    {
        if (calls_.close(fd) != 0 && error == 0)
            error = errno;
        return error == 0 ? WriteResult{} : writeFailure(error);
    }

    // The end of a new record: once it has its name, the folder is synced
    // so that the name is on the disk too. Nothing when a record appeared
    // at the name meanwhile (EEXIST).
    std::optional<WriteResult> settleNew(int fd, int error)
    {
        if (error == 0)
            error = syncFolder(calls_, file_.folder(), fd);
        if (error == EEXIST) {
            calls_.close(fd);
            return std::nullopt;
        }
        return closeAfter(fd, error);
    }

    // A record the game creates has no name until it is whole: an unnamed
    // file is written, synced and linked into place, so a kill at any
    // moment leaves nothing behind. Where the file system has no unnamed
    // files, a temporary name stands in. The name is on the disk only once
    // the folder is, so the folder is synced after it. Nothing when a record
    // appeared at the name meanwhile; the save then writes that one.
    std::optional<WriteResult> create()
    {
        const int fd = calls_.openAt(file_.folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            return createUnnamed(fd);
        if (errno == EOPNOTSUPP || errno == EISDIR)
            return createNamed();
        return writeFailure(errno);
    }

    std::optional<WriteResult> createUnnamed(int fd)
    {
        int error = writeAndSync(fd, true);
        if (error == 0) {
            // Linking by the descriptor's name under /proc needs no privilege.
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            error = errorOf(calls_.linkAt(AT_FDCWD, self.c_str(), file_.folder(), file_.name(), AT_SYMLINK_FOLLOW));
            if (error == ENOENT && !procAvailable()) {
                calls_.close(fd);
                return createNamed();
            }
        }
        return settleNew(fd, error);
    }

    bool procAvailable()
    {
        struct stat status {};
        return calls_.statAt(AT_FDCWD, "/proc/self/fd", &status, 0) == 0;
    }

    std::optional<WriteResult> createNamed()
    {
        removeAbandonedTemporaries();
        std::string temporary;
        int fd = -1;
        while (fd < 0) {
            temporary = temporaryName(file_.name());
            fd = calls_.openAt(file_.folder(), temporary.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0 && errno != EEXIST)
                return writeFailure(errno);
        }
        int error = writeAndSync(fd, true);
        if (error == 0)
            error = giveName(temporary);
        if (error != 0)
            calls_.unlinkAt(file_.folder(), temporary.c_str(), 0);
        return settleNew(fd, error);
    }

    // Gives the new record its name unless one has appeared meanwhile:
    // EEXIST then. Where a file system cannot rename without replacing, a
    // hard link does the same.
    int giveName(const std::string& temporary)
    {
        const int folder = file_.folder();
        if (calls_.renameAt(folder, temporary.c_str(), folder, file_.name(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        if (calls_.linkAt(folder, temporary.c_str(), folder, file_.name(), 0) != 0)
            return errno;
        calls_.unlinkAt(folder, temporary.c_str(), 0);
        return 0;
    }

    // A save killed between creating its temporary and naming it leaves
    // the temporary behind; the next one removes those whose process has
    // ended. A running process's is never touched: it may be writing it.
    void removeAbandonedTemporaries()
    {
        const int fd = calls_.openAt(file_.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        DIR* listing = ::fdopendir(fd);
        if (listing == nullptr) {
            calls_.close(fd);
            return;
        }
        const std::string prefix = temporaryPrefix(file_.name());
        while (const dirent* item = ::readdir(listing)) {
            const pid_t writer = writerOf(item->d_name, prefix);
            if (writer > 0 && !isRunning(writer))
                calls_.unlinkAt(file_.folder(), item->d_name, 0);
        }
        ::closedir(listing);
    }

    // Replaces bytes 0 and 1 of the regular file found at the name,
    // reached through the link entry when entry is one.
    std::optional<WriteResult> overwrite(const struct stat& entry)
    {
        const bool link = S_ISLNK(entry.st_mode);
        const int fd = calls_.openAt(file_.folder(), file_.name(),
                                     O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW));
        // Gone since the look, or a link has taken the name.
        if (fd < 0 && (errno == ENOENT || (errno == ELOOP && !link)))
            return std::nullopt;
        if (fd < 0)
            return writeFailure(errno);
        struct stat now {};
        if (link &&
            (calls_.statAt(file_.folder(), file_.name(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameEntry(now, entry))) {
            calls_.close(fd);
            return std::nullopt;
        }
        // Something else may have taken the name since the look.
        if (!isRegular(calls_, fd)) {
            calls_.close(fd);
            return failure(WriteError::NotRegularFile);
        }
        return closeAfter(fd, writeAndSync(fd, false));
    }

    SystemCalls& calls_;
    const FileInFolder& file_;
    const std::int16_t value_;
};

}  // namespace

RecordFile::RecordFile(SystemCalls& calls) : calls_(calls) {}

ReadResult RecordFile::read(const std::string& path)
{
    const FileInFolder file(path);
    struct stat status {};
    // Checking first keeps devices from being opened at all.
    if (!file.isOpen() || calls_.statAt(file.folder(), file.name(), &status, 0) != 0 || !S_ISREG(status.st_mode))
        return {};
    // O_NONBLOCK: should a FIFO take the name after the check, opening it
    // still returns at once, and fstat then turns it down.
    const int fd = calls_.openAt(file.folder(), file.name(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    unsigned char bytes[recordSize] = {};
    const bool complete = isRegular(calls_, fd) && readRecord(calls_, fd, bytes);
    calls_.close(fd);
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
    return Save(calls_, file, value).run();
}

}  // namespace rukimo
