#pragma once
// What the keyboard's handlers leave for the window to draw and for the
// accessible board to tell: which places the keys reach, the place the focus
// stands on, and whether the keys hold a panel.

#include <optional>
#include <vector>

#include "core/game.h"

namespace rukimo {

// A board is dealt and Challenge can still be pressed: the names stand
// under the pictures to be learnt.
bool memorising(const Game& game);

// The places the keys reach, in reading order. While memorising, the
// pictures in play (the slots, still nameless, are not reached); in the
// drag phase, the panels at home and the answer slots (see boardPlaces);
// nothing in any other phase or once the program has ended.
std::vector<ControlId> keyPlaces(const Game& game);

// The focused place while memorising and in the drag phase: the one the
// keys last moved to in this phase of this board, or, where that panel has
// since been laid on a slot, that slot; the first place in reading order
// when the keys have not yet moved in this phase. Nothing in other phases.
std::optional<ControlId> focusedPlace(const Game& game);

// A panel is held, and by the keys. The panel is game.pickUp->panel; it
// stays where it was picked up until it is dropped.
bool heldByKey(const Game& game);

// Of the panels at home, the one whose home cell is nearest to panel's own
// home cell in reading order (cells count 0 to 11 row by row): the fewest
// cells away, the later one where two are as near. Nothing when no other
// panel is at home. The keys move the focus there after laying a panel on a
// slot, so the next picture is at hand.
std::optional<int> nearestPanelAtHome(const Game& game, int panel);

}  // namespace rukimo
