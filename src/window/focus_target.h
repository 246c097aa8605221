#pragma once
// Where the keyboard focus goes among the three push buttons when a
// handler has changed which of them can be pressed.

#include <array>

namespace rukimo {

// The buttons by their place in the focus order: Start, Answer, Challenge.
using ButtonStates = std::array<bool, 3>;

// Which button, by its place in the focus order, has the focus once the
// buttons take the model's state. A focused button that can no longer be
// pressed hands the focus to the next one that can, wrapping round. With
// no button focused, the first that has just become pressable takes it:
// Start at the beginner board and after an answer, Answer once every slot
// is filled. focused and the result: a place, or -1 for no button.
int focusTarget(int focused, const ButtonStates& wasPressable, const ButtonStates& pressableNow);

}  // namespace rukimo
