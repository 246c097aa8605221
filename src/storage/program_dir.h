#pragma once
// The folder that holds the running executable, as native bytes.

#include <string>

namespace rukimo {

// The executable's folder as the kernel names it, ending in '/'; never
// decoded, so a folder named in Shift_JIS, EUC-JP or any other bytes comes
// back as it is. Empty when the folder cannot be found.
std::string programDir();

// The folder part of an absolute executable path, ending in '/'; empty for
// anything else. "." and empty names in it are dropped.
std::string folderOf(const std::string& executable);

}  // namespace rukimo
