#pragma once
// What the keyboard's handlers leave for the window to draw: the place the
// focus stands on and whether the keys hold a panel.

#include <optional>

#include "core/game.h"

namespace rukimo {

// The focused place in the drag phase: the one the keys last moved to, or,
// where that panel has since been laid on a slot, that slot; the first place
// in reading order when the keys have not yet moved on this board. Nothing
// outside the drag phase.
std::optional<ControlId> focusedPlace(const Game& game);

// A panel is held, and by the keys.
bool heldByKey(const Game& game);

}  // namespace rukimo
