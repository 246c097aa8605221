#pragma once

#include "core/form.h"

namespace rukimo {

// The topmost shown control under a point of the client area, or the window
// background where none stands. Push buttons count whether enabled or not.
ControlId hitTest(const Form& form, float x, float y);

}  // namespace rukimo
