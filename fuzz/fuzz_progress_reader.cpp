// libFuzzer target: the input bytes are record.dat. Reading must give the
// first two bytes as a little-endian value, or nothing for a shorter file;
// storing a level must read back, leave every byte after the first two as it
// was and never shorten the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "storage/record_file.h"

namespace {

namespace fs = std::filesystem;

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "record.dat: %s\n", what);
        std::abort();
    }
}

// A directory of this process's own, removed at exit.
const fs::path& workDir()
{
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "rukimo-fuzz-record-XXXXXX").string();
        require(::mkdtemp(pattern.data()) != nullptr, "no temporary directory");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(workDir(), ignored);
        });
        return fs::path(pattern);
    }();
    return dir;
}

std::vector<std::uint8_t> contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::int16_t littleEndian(const std::uint8_t* bytes)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path file = workDir() / "record.dat";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        require(static_cast<bool>(out), "could not write the input");
    }

    rukimo::RecordFile record;
    const rukimo::ReadResult read = record.read(file.string());
    if (size < 2) {
        require(!read.exists, "a file shorter than 2 bytes was read as progress");
    } else {
        require(read.exists, "a file of 2 bytes or more was not read");
        require(read.value == littleEndian(data), "the value read is not bytes 0 and 1");
    }

    // Differs from what is stored, so the write must change bytes 0 and 1.
    const auto value = static_cast<std::int16_t>(~(size >= 2 ? littleEndian(data) : 0));
    require(record.write(file.string(), value).ok(), "storing a level failed");

    const std::vector<std::uint8_t> after = contents(file);
    require(after.size() == std::max<std::size_t>(size, 2), "the write changed the length beyond 2 bytes");
    require(std::equal(after.begin() + 2, after.end(), data + std::min<std::size_t>(size, 2)),
            "the write changed bytes after the first two");
    const rukimo::ReadResult back = record.read(file.string());
    require(back.exists && back.value == value, "the value stored does not read back");
    return 0;
}
