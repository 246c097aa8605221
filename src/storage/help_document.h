#pragma once
// The help document, read as carefully as record.dat: only a regular file
// (links followed), never a device or a FIFO, never waiting, never more than
// kHelpSizeLimit bytes. Plain POSIX; the window shows what comes back.

#include <cstddef>
#include <optional>
#include <string>

namespace rukimo {

// Far above the real document, far below what would stall the window.
inline constexpr std::size_t kHelpSizeLimit = 4 * 1024 * 1024;

// The document's bytes; nothing when path is not a regular file of 1 byte
// to kHelpSizeLimit bytes that can be read whole.
std::optional<std::string> readHelpDocument(const std::string& path);

}  // namespace rukimo
