/*
 * Builds a chain of nested folders by holding a descriptor of the current one and stepping into
 * the next by its short name. The constructor leaves two descriptors open, the last folder and its
 * parent, and the file methods work relative to the former. The destructor closes both before the
 * tree is removed.
 */
#include "support/deep_folder.h"

#include <QFile>
#include <QProcess>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rukimo::testing {

namespace {

// Opens (making it first) the folder name inside at; closes at.
int enter(int at, const std::string& name)
{
    ::mkdirat(at, name.c_str(), 0755);
    // Success is judged by this open alone. The caller's descriptor is closed even when it fails,
    // so only the returned one may be used afterwards.
    const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(at);
    return fd;
}

}  // namespace

DeepFolder::DeepFolder(std::size_t longerThan)
{
    if (!root_.isValid())
        return;
    path_ = QFile::encodeName(root_.path()).toStdString() + '/';
    int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string step(200, 'd');
    // Each pass adds 201 bytes: from a 20-byte root and a limit of 5000, 25 passes give 5045.
    while (fd >= 0 && path_.size() <= longerThan) {
        fd = enter(fd, step);
        path_ += step + '/';
    }
    name_ = "ルキモ";
    // Duplicated first because enter closes the descriptor it is given.
    if (fd >= 0)
        parent_ = ::dup(fd);
    folder_ = fd >= 0 ? enter(fd, name_) : -1;
    path_ += name_ + '/';
}

DeepFolder::~DeepFolder()
{
    if (folder_ >= 0)
        ::close(folder_);
    if (parent_ >= 0)
        ::close(parent_);
    // QTemporaryDir cannot remove what lies past PATH_MAX; rm walks it by descriptors.
    if (root_.isValid())
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), root_.path()});
}

bool DeepFolder::put(const std::string& name, const std::string& bytes, int mode) const
{
    const int fd = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // close comes first in the test so that it runs even after a short write.
    return ::close(fd) == 0 && written;
}

std::optional<std::string> DeepFolder::get(const std::string& name) const
{
    // O_NONBLOCK keeps the open from waiting if the name is a pipe without a writer.
    const int fd = ::openat(folder_, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return content;
}

bool DeepFolder::exists(const std::string& name) const
{
    struct stat status {};
    // A symbolic link counts as existing even when its target does not.
    return ::fstatat(folder_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace rukimo::testing
