#pragma once

#include <vector>

#include "core/form.h"

namespace rukimo {

// Every control from the topmost to the lowest: the push buttons, then the
// labels above the picture frames, down to the answer slots.
const std::vector<ControlId>& stackingTopToBottom();

}  // namespace rukimo
