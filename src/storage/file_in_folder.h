#pragma once
// A file named by an absolute path, reached through its folder held open:
// the *at() calls then take only the last name, so a path longer than the
// system's PATH_MAX still works, and every call on the file looks in the
// same folder.

#include <string>

#include "storage/system_calls.h"

namespace rukimo {

class FileInFolder {
public:
    // Opens the folder of path. Relative paths, paths ending in '/' and paths
    // holding a NUL byte are refused with ENOENT, EISDIR and EINVAL, so that
    // nothing is ever looked for in the working directory.
    explicit FileInFolder(const std::string& path);
    ~FileInFolder();
    FileInFolder(const FileInFolder&) = delete;
    FileInFolder& operator=(const FileInFolder&) = delete;

    bool isOpen() const { return folder_ >= 0; }
    int error() const { return error_; }  // errno when the folder could not be opened
    int folder() const { return folder_; }
    const char* name() const { return name_.c_str(); }

private:
    int folder_ = -1;
    int error_ = 0;
    std::string name_;
};

// Opens a folder by an absolute path of any length, as an O_PATH descriptor;
// -1 with errno set when it cannot.
int openFolder(const std::string& folder);

// Puts the names in folder (a descriptor of any kind, O_PATH included) on
// the disk: 0, or the errno. The folder itself is opened and synced; one
// the player may write but not read is put on the disk with the whole file
// system that holds onDisk, an open file or folder on the same one.
int syncFolder(SystemCalls& calls, int folder, int onDisk);

}  // namespace rukimo
