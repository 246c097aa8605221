#pragma once
// The window and every control as they are when the window is created.

#include "core/form.h"

namespace rukimo {

inline constexpr int kClientWidth = 631;
inline constexpr int kClientHeight = 456;
inline constexpr Rgb kBackground{192, 192, 255};
inline constexpr Rgb kSlotGreen{128, 255, 128};
inline constexpr Rgb kCorrectYellow{255, 255, 128};

inline constexpr int kFrameWidth = 73;
inline constexpr int kFrameHeight = 57;
inline constexpr float kLabelDrop = 60;     // label position below a cell
inline constexpr float kAnswerGridLeft = 280;  // panels right of this lie on the answer grid

// Positions of cell 0 to 11 in the window's design.
float designHomeX(int cell);
float designSlotX(int cell);
float designCellY(int cell);

Form makeForm();

}  // namespace rukimo
