#pragma once
// The stored progress as the rules see it: record.dat read and written at
// the place chosen at start-up, and the game's own reasons when a write
// fails. Storage implements this port and needs nothing else of the core.

#include <cstdint>
#include <string>

#include "core/record_place.h"

namespace rukimo {

struct ReadResult {
    bool exists = false;     // false: no usable progress file
    std::int16_t value = 0;  // the stored value when it exists
};

enum class WriteError {
    None,
    NotRegularFile,  // a directory, FIFO, device or socket stands at the path
    NotAFolder,      // a file stands where a folder on the way must be
    DanglingLink,    // a symbolic link on the way whose target does not exist
    ForeignLink,     // a symbolic link of another user's: never written through
    NoPermission,    // the file or its folder may not be written
    ReadOnly,        // the place lies on a read-only file system
    NoSpace,         // the disk or the player's quota is full
    FolderMissing,   // a folder on the way has gone
    NameTooLong,     // a name on the way is longer than the system allows
    LinkLoop,        // too many symbolic links on the way, or a loop of them
    KeptChanging,    // the record kept being made, deleted or replaced by others while saving
    SystemError,     // anything else; systemError holds the system's number
};

struct WriteResult {
    WriteError error = WriteError::None;
    int systemError = 0;  // the system's own number, for the player to quote
    bool ok() const { return error == WriteError::None; }
};

struct ProgressPort {
    virtual ReadResult read(const std::string& path) = 0;
    virtual WriteResult write(const std::string& path, std::int16_t value) = 0;
protected:
    ~ProgressPort() = default;
};

}  // namespace rukimo
