#include "storage/help_document.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/file_in_folder.h"

namespace rukimo {

namespace {

bool acceptable(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_size > 0 &&
           static_cast<unsigned long long>(status.st_size) <= kHelpSizeLimit;
}

// Reads to the end; nothing when reading fails or the file has grown past
// the limit since it was checked.
std::optional<std::string> readAll(int fd, std::size_t expected)
{
    std::string bytes(expected + 1, '\0');
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > kHelpSizeLimit)
                return std::nullopt;
            bytes.resize(std::min(bytes.size() * 2, kHelpSizeLimit + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (done == 0)
        return std::nullopt;
    bytes.resize(done);
    return bytes;
}

}  // namespace

std::optional<std::string> readHelpDocument(const std::string& path)
{
    const FileInFolder file(path);
    struct stat status {};
    // Checking first keeps devices and FIFOs from being opened at all.
    if (!file.isOpen() || ::fstatat(file.folder(), file.name(), &status, 0) != 0 || !acceptable(status))
        return std::nullopt;
    // O_NONBLOCK: should a FIFO take the name after the check, opening it
    // still returns at once, and fstat then turns it down.
    const int fd = ::openat(file.folder(), file.name(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    if (::fstat(fd, &status) == 0 && acceptable(status))
        bytes = readAll(fd, static_cast<std::size_t>(status.st_size));
    ::close(fd);
    return bytes;
}

}  // namespace rukimo
