#include "storage/program_dir.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/file_in_folder.h"

namespace rukimo {

namespace {

constexpr const char* kSelf = "/proc/self/exe";

// The target of /proc/self/exe, or empty with the errno in error. The kernel
// cannot name a path longer than PATH_MAX there: ENAMETOOLONG.
std::string linkTarget(int& error)
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(kSelf, buffer.data(), buffer.size());
        if (n < 0) {
            error = errno;
            return {};
        }
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The name this program was started by, made absolute with the working
// directory, which has not changed since the start.
std::string startedAs()
{
    const auto* name = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    if (name == nullptr || *name == '\0')
        return {};
    if (*name == '/')
        return name;
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd || cwd.get()[0] != '/')
        return {};
    return std::string(cwd.get()) + '/' + name;
}

// True when path itself (not a link to it) is the running executable.
bool isThisExecutable(const std::string& path)
{
    const FileInFolder file(path);
    struct stat named {};
    struct stat running {};
    return file.isOpen() && ::fstatat(file.folder(), file.name(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::stat(kSelf, &running) == 0 && named.st_dev == running.st_dev && named.st_ino == running.st_ino;
}

}  // namespace

std::string folderOf(const std::string& executable)
{
    if (executable.empty() || executable.front() != '/')
        return {};
    const std::size_t last = executable.rfind('/');
    std::string folder = "/";
    std::size_t start = 1;
    while (start <= last) {
        const std::size_t end = executable.find('/', start);
        const std::string name = executable.substr(start, end - start);
        if (!name.empty() && name != ".")
            folder += name + '/';
        start = end + 1;
    }
    return folder;
}

std::string programDir()
{
    int error = 0;
    std::string executable = linkTarget(error);
    // Past PATH_MAX: the name the program was started by, but only when it
    // names this very file, so that no other folder is ever taken for ours.
    if (error == ENAMETOOLONG) {
        executable = startedAs();
        if (!isThisExecutable(executable))
            return {};
    }
    return folderOf(executable);
}

}  // namespace rukimo
