#pragma once
// Things that can stand where the game expects a small file of its own, and
// that a careless reader would stall on, read without end or take whole.

#include <QByteArray>

namespace rukimo::testing {

enum class UnreadableEntry { Empty, Directory, Fifo, LinkToDevZero, DanglingLink, Sparse200MB };

// Makes the entry at path (native bytes). False when it could not be made.
[[nodiscard]] bool makeEntry(UnreadableEntry entry, const QByteArray& path);

}  // namespace rukimo::testing
