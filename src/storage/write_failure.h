#pragma once
// A failed system call of a save, told in the game's own reasons.

#include "core/progress_port.h"

namespace rukimo {

// The reason for the errno a call on the way to record.dat failed with.
WriteResult writeFailure(int systemError);

}  // namespace rukimo
