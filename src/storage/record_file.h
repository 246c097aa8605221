#pragma once
// record.dat on disk: the level to resume as a 16-bit signed little-endian
// number in bytes 0 and 1. Bytes after those belong to nobody and are left
// as they are. Plain POSIX, so that the rules' tests can use it without Qt.

#include <cstdint>
#include <string>

#include "core/progress_port.h"
#include "storage/system_calls.h"

namespace rukimo {

class RecordFile final : public ProgressPort {
public:
    // Every system call goes through calls; a test may pass a wrapper.
    explicit RecordFile(SystemCalls& calls = plainSystemCalls());

    // No usable progress unless path names a regular file (links followed)
    // of at least 2 bytes that can be read. Never creates, changes or waits.
    // Paths are absolute; a relative one is never looked for.
    ReadResult read(const std::string& path) override;

    // Creates a 2-byte file when nothing is at path, otherwise replaces bytes
    // 0 and 1 of the regular file there and keeps its length and the rest.
    // Directories, FIFOs, devices, sockets and dangling links are refused
    // without being opened for writing. A new file appears whole or not at
    // all, even when the program is killed meanwhile. A link to a regular
    // file is written through when it is the player's own (or root's).
    // Success means the bytes are on the disk: the file is synced before it
    // is closed, and a new file's folder after it is named.
    WriteResult write(const std::string& path, std::int16_t value) override;

private:
    SystemCalls& calls_;
};

}  // namespace rukimo
