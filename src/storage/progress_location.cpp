#include "storage/progress_location.h"

#include "storage/file_in_folder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rukimo {

namespace {

constexpr const char* kRecordName = "record.dat";

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::string withoutTrailingSlashes(std::string path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

std::string parentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

RecordPlace usableAt(std::string path)
{
    return RecordPlace{std::move(path), PlaceProblem::None, {}};
}

RecordPlace unusable(std::string path, PlaceProblem problem, std::string blocker = {})
{
    return RecordPlace{std::move(path), problem, std::move(blocker)};
}

// With the effective ids, as opening would check: root passes the
// permission bits but not a read-only mount.
int writableFolderError(int folder)
{
    if (::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0)
        return 0;
    return errno;
}

// The record in folder, provided folder is a writable folder or can be made
// in the nearest existing folder above it. Every folder is judged through
// a descriptor, reached piece by piece as the save reaches it, so that a
// place past PATH_MAX is judged like any other.
RecordPlace inFolder(const std::string& folder)
{
    const std::string path = folder + "/" + kRecordName;
    std::string entry = folder.empty() ? "/" : folder;
    for (;;) {
        if (const int fd = openFolder(entry); fd >= 0) {
            const int error = writableFolderError(fd);
            ::close(fd);
            if (error == EROFS)
                return unusable(path, PlaceProblem::ReadOnly, entry);
            if (error != 0)
                return unusable(path, PlaceProblem::NoPermission, entry);
            return usableAt(path);
        }
        const int error = errno;
        const FileInFolder named(entry);
        if (!named.isOpen()) {
            if (named.error() == ENOENT || named.error() == ENOTDIR) {
                // Missing, or a file further up is in the way: look above.
                entry = parentOf(entry);
                continue;
            }
            return unusable(path, PlaceProblem::NoPermission, parentOf(entry));
        }
        struct stat link {};
        if (::fstatat(named.folder(), named.name(), &link, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                entry = parentOf(entry);
                continue;
            }
            return unusable(path, PlaceProblem::NoPermission, parentOf(entry));
        }
        if (S_ISLNK(link.st_mode) && (error == ENOENT || error == ELOOP))
            return unusable(path, PlaceProblem::DanglingLink, entry);
        if (error == ENOTDIR)
            return unusable(path, PlaceProblem::NotAFolder, entry);
        return unusable(path, PlaceProblem::NoPermission, entry);
    }
}

RecordPlace perPlayer(const DataHome& dataHome)
{
    // A relative XDG_DATA_HOME is to be ignored, as an unset one.
    if (dataHome.xdgDataHome && !dataHome.xdgDataHome->empty() && dataHome.xdgDataHome->front() == '/')
        return inFolder(withoutTrailingSlashes(*dataHome.xdgDataHome) + "/rukimo");
    const std::string unknown = std::string("~/.local/share/rukimo/") + kRecordName;
    if (!dataHome.home)
        return unusable(unknown, PlaceProblem::NoHome);
    // A relative HOME would name a folder that moves with the working
    // directory: no place at all.
    if (dataHome.home->empty())
        return unusable(unknown, PlaceProblem::EmptyHome);
    if (dataHome.home->front() != '/')
        return unusable(unknown, PlaceProblem::RelativeHome, *dataHome.home);
    return inFolder(withoutTrailingSlashes(*dataHome.home) + "/.local/share/rukimo");
}

// Another user who may write the program folder could put a record.dat of
// theirs there (a link to one of the player's files, say); such a folder is
// no place for the player's record. It is one when it belongs to the player
// or root and no one else may write it, or when it is sticky and the record
// in it is already the player's own.
bool othersCannotPlaceARecord(int folder)
{
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return false;
    const uid_t player = ::geteuid();
    if ((status.st_uid == player || status.st_uid == 0) && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        return true;
    struct stat record {};
    return (status.st_mode & S_ISVTX) != 0 && ::fstatat(folder, kRecordName, &record, AT_SYMLINK_NOFOLLOW) == 0 &&
           record.st_uid == player;
}

// Reached through the folder held open, so a program folder past PATH_MAX
// is judged like any other.
bool isRecordFolder(const std::string& folder)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return false;
    const bool fit = writableFolderError(fd) == 0 && othersCannotPlaceARecord(fd);
    ::close(fd);
    return fit;
}

}  // namespace

DataHome DataHome::fromEnvironment()
{
    return DataHome{variable("XDG_DATA_HOME"), variable("HOME")};
}

RecordPlace besideProgram(const std::string& programDir)
{
    if (programDir.empty())
        return unusable(kRecordName, PlaceProblem::UnknownProgramDir);
    return usableAt(withoutTrailingSlashes(programDir) + "/" + kRecordName);
}

RecordPlace chooseRecordPlace(const std::string& programDir, const DataHome& dataHome, ProgressPolicy policy)
{
    if (policy == ProgressPolicy::PerPlayer)
        return perPlayer(dataHome);
    if (programDir.empty())
        return besideProgram(programDir);
    if (isRecordFolder(programDir))
        return besideProgram(programDir);
    return perPlayer(dataHome);
}

}  // namespace rukimo
