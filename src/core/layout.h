#pragma once
// The window and every control as they are when the window is created.

#include "core/form.h"

namespace rukimo {

inline constexpr Rgb kSlotGreen{128, 255, 128};
inline constexpr Rgb kCorrectYellow{255, 255, 128};

inline constexpr int kFrameWidth = 73;
inline constexpr int kFrameHeight = 57;

// Positions of cell 0 to 11 in the window's design.
float designHomeX(int cell);
float designSlotX(int cell);
float designCellY(int cell);

Form makeForm();

}  // namespace rukimo
