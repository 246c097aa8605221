// libFuzzer target: the input bytes are record.dat. Reading must give the
// first two bytes as a little-endian value, or nothing for a shorter file;
// storing a level must read back, leave every byte after the first two as it
// was and never shorten the file.
//
// The bytes after the first two also name the folder the file lies in (any
// bytes but '/' and NUL), and inputs of odd length put that folder below a
// path longer than PATH_MAX, so every name and length of folder is tried.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "storage/record_file.h"

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "record.dat: %s\n", what);
        std::abort();
    }
}

// Removes everything inside the folder fd, by descriptors, so that depth
// past PATH_MAX is no obstacle; closes fd.
void emptyFolder(int fd)
{
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (::unlinkat(fd, name.c_str(), 0) != 0 && errno == EISDIR) {
            const int inner = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0)
                emptyFolder(inner);
            ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
        }
    }
    ::closedir(listing);
}

struct Folder {
    std::string path;  // ending in '/'
    int fd = -1;
};

// A directory of this process's own and, below it, one past PATH_MAX; both
// removed at exit. Never destroyed, so the removal at exit can still read it.
const std::vector<Folder>& folders()
{
    static const auto* made = new std::vector<Folder>([] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rukimo-fuzz-record-XXXXXX";
        require(::mkdtemp(pattern.data()) != nullptr, "no temporary directory");
        Folder shallow{pattern + '/', ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        require(shallow.fd >= 0, "cannot open the temporary directory");
        Folder deep{shallow.path, ::dup(shallow.fd)};
        const std::string step(200, 'd');
        while (deep.path.size() <= PATH_MAX) {
            require(::mkdirat(deep.fd, step.c_str(), 0755) == 0, "cannot make the deep folder");
            const int next = ::openat(deep.fd, step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            require(next >= 0, "cannot open the deep folder");
            ::close(deep.fd);
            deep.fd = next;
            deep.path += step + '/';
        }
        std::atexit([] {
            const Folder& top = folders().front();
            emptyFolder(::dup(top.fd));
            ::rmdir(top.path.c_str());
        });
        return std::vector<Folder>{shallow, deep};
    }());
    return *made;
}

// The folder name the input's tail gives: '/' and NUL become '_', and "."
// and ".." gain one, so that it is always one new name.
std::string folderName(const std::uint8_t* data, std::size_t size)
{
    std::string name;
    for (std::size_t i = 2; i < size && name.size() < 64; ++i)
        name += data[i] == '/' || data[i] == '\0' ? '_' : static_cast<char>(data[i]);
    if (name == "." || name == "..")
        name += '_';
    return name;
}

std::vector<std::uint8_t> contents(int folder)
{
    std::vector<std::uint8_t> bytes;
    const int fd = ::openat(folder, "record.dat", O_RDONLY | O_CLOEXEC);
    require(fd >= 0, "the file is gone");
    std::uint8_t buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    return bytes;
}

std::int16_t littleEndian(const std::uint8_t* bytes)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Folder& base = folders()[size % 2];
    const std::string name = folderName(data, size);
    int folder = ::dup(base.fd);
    std::string path = base.path;
    if (!name.empty()) {
        require(::mkdirat(base.fd, name.c_str(), 0755) == 0, "cannot make the input's folder");
        ::close(folder);
        folder = ::openat(base.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        require(folder >= 0, "cannot open the input's folder");
        path += name + '/';
    }
    path += "record.dat";
    {
        const int fd = ::openat(folder, "record.dat", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        require(fd >= 0, "could not create the input");
        const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
        require(::close(fd) == 0 && written, "could not write the input");
    }

    rukimo::RecordFile record;
    const rukimo::ReadResult read = record.read(path);
    if (size < 2) {
        require(!read.exists, "a file shorter than 2 bytes was read as progress");
    } else {
        require(read.exists, "a file of 2 bytes or more was not read");
        require(read.value == littleEndian(data), "the value read is not bytes 0 and 1");
    }

    // Differs from what is stored, so the write must change bytes 0 and 1.
    const auto value = static_cast<std::int16_t>(~(size >= 2 ? littleEndian(data) : 0));
    require(record.write(path, value).ok(), "storing a level failed");

    const std::vector<std::uint8_t> after = contents(folder);
    require(after.size() == std::max<std::size_t>(size, 2), "the write changed the length beyond 2 bytes");
    require(std::equal(after.begin() + 2, after.end(), data + std::min<std::size_t>(size, 2)),
            "the write changed bytes after the first two");
    const rukimo::ReadResult back = record.read(path);
    require(back.exists && back.value == value, "the value stored does not read back");

    ::unlinkat(folder, "record.dat", 0);
    ::close(folder);
    if (!name.empty())
        require(::unlinkat(base.fd, name.c_str(), AT_REMOVEDIR) == 0, "the input's folder was not left empty");
    return 0;
}
