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

// With the effective ids, as opening would check: root passes the
// permission bits but not a read-only mount.
int writableFolderError(const std::string& folder)
{
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0)
        return 0;
    return errno;
}

RecordPlace usableAt(std::string path)
{
    return RecordPlace{std::move(path), PlaceProblem::None, {}};
}

RecordPlace unusable(std::string path, PlaceProblem problem, std::string blocker = {})
{
    return RecordPlace{std::move(path), problem, std::move(blocker)};
}

// The record in folder, provided folder is a writable folder or can be made
// in the nearest existing folder above it.
RecordPlace inFolder(const std::string& folder)
{
    const std::string path = folder + "/" + kRecordName;
    std::string entry = folder.empty() ? "/" : folder;
    for (;;) {
        struct stat link {};
        if (::lstat(entry.c_str(), &link) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) {
                // Missing, or a file further up is in the way: look above.
                entry = parentOf(entry);
                continue;
            }
            return unusable(path, PlaceProblem::NoPermission, parentOf(entry));
        }
        struct stat target {};
        if (::stat(entry.c_str(), &target) != 0) {
            if (S_ISLNK(link.st_mode))
                return unusable(path, PlaceProblem::DanglingLink, entry);
            return unusable(path, PlaceProblem::NoPermission, entry);
        }
        if (!S_ISDIR(target.st_mode))
            return unusable(path, PlaceProblem::NotAFolder, entry);
        const int error = writableFolderError(entry);
        if (error == EROFS)
            return unusable(path, PlaceProblem::ReadOnly, entry);
        if (error != 0)
            return unusable(path, PlaceProblem::NoPermission, entry);
        return usableAt(path);
    }
}

RecordPlace perPlayer(const DataHome& dataHome)
{
    // A relative XDG_DATA_HOME is to be ignored, as an unset one.
    if (dataHome.xdgDataHome && !dataHome.xdgDataHome->empty() && dataHome.xdgDataHome->front() == '/')
        return inFolder(withoutTrailingSlashes(*dataHome.xdgDataHome) + "/rukimo");
    if (dataHome.home && !dataHome.home->empty())
        return inFolder(withoutTrailingSlashes(*dataHome.home) + "/.local/share/rukimo");
    return unusable(std::string("~/.local/share/rukimo/") + kRecordName, PlaceProblem::NoHome);
}

// Reached through the folder held open, so a program folder past PATH_MAX
// is judged like any other.
bool isWritableFolder(const std::string& folder)
{
    const int fd = openFolder(folder);
    if (fd < 0)
        return false;
    const bool writable = ::faccessat(fd, ".", W_OK | X_OK, AT_EACCESS) == 0;
    ::close(fd);
    return writable;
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
    if (isWritableFolder(programDir))
        return besideProgram(programDir);
    return perPlayer(dataHome);
}

}  // namespace rukimo
