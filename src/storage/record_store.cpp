#include "storage/record_store.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "storage/file_in_folder.h"
#include "storage/write_failure.h"

namespace rukimo {

namespace {

// Makes folder and the missing folders above it, noting each one made in
// made (outermost first). Folders are reached through their parent held
// open, so a path past PATH_MAX works. Another instance may make the same
// folders at the same moment: a folder that stands when this one looks
// again counts as made.
WriteResult makeFolder(const std::string& folder, std::vector<std::string>& made)
{
    if (const int existing = openFolder(folder); existing >= 0) {
        ::close(existing);
        return {};
    }
    if (errno != ENOENT)
        return writeFailure(errno);  // ENOTDIR: a file stands in the folder's place
    const std::size_t slash = folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        if (const WriteResult above = makeFolder(folder.substr(0, slash), made); !above.ok())
            return above;
    }
    const FileInFolder entry(folder);
    if (!entry.isOpen())
        return writeFailure(entry.error());
    if (::mkdirat(entry.folder(), entry.name(), 0700) == 0) {
        made.push_back(folder);
        return {};
    }
    const int error = errno;
    if (error != EEXIST)
        return writeFailure(error);
    if (const int standing = openFolder(folder); standing >= 0) {
        ::close(standing);
        return {};
    }
    const int openError = errno;
    struct stat link {};
    if (openError == ENOENT && ::fstatat(entry.folder(), entry.name(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(link.st_mode))
        return WriteResult{WriteError::DanglingLink, 0};  // a link to nothing: never made through
    return writeFailure(openError);
}

// Removes again the folders a failed save made, innermost first; one that
// something else has meanwhile filled stays.
void removeFolders(const std::vector<std::string>& made)
{
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
        const FileInFolder entry(*folder);
        if (entry.isOpen())
            ::unlinkat(entry.folder(), entry.name(), AT_REMOVEDIR);
    }
}

// Puts the folders a save made on the disk: each is named in the folder
// above it, which is synced outermost first.
WriteResult syncMadeFolders(SystemCalls& calls, const std::vector<std::string>& made)
{
    for (const std::string& folder : made) {
        const FileInFolder entry(folder);
        if (!entry.isOpen())
            return writeFailure(entry.error());
        const int itself = calls.openAt(entry.folder(), entry.name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (itself < 0)
            return writeFailure(errno);
        const int error = syncFolder(calls, entry.folder(), itself);
        calls.close(itself);
        if (error != 0)
            return writeFailure(error);
    }
    return {};
}

}  // namespace

RecordStore::RecordStore(SystemCalls& calls) : calls_(calls), file_(calls) {}

ReadResult RecordStore::read(const std::string& path)
{
    return file_.read(path);
}

WriteResult RecordStore::write(const std::string& path, std::int16_t value)
{
    std::vector<std::string> made;
    const std::size_t slash = path.find_last_of('/');
    WriteResult written;
    if (slash != std::string::npos && slash > 0)
        written = makeFolder(path.substr(0, slash), made);
    if (written.ok())
        written = file_.write(path, value);
    if (written.ok())
        written = syncMadeFolders(calls_, made);
    if (!written.ok())
        removeFolders(made);
    return written;
}

}  // namespace rukimo
