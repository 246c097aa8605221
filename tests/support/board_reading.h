#pragma once
// Reading the board as a player does, for tests of the rules: which answer
// slot stands above which name, and filling the answer grid. No Qt, so the
// core tests, the random-play model and the benchmarks share it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/handlers.h"

namespace rukimo::testing {

// The shown answer slot standing right above a slot label, or -1.
int slotAboveLabel(const Controls& c, const Control& label);

// The shown answer slot above the shown slot label that reads `name`, or -1.
int slotAboveName(const Controls& c, const std::string& name);

// For every picture in play, the slot above its own slot label, where it
// scores; swapping the targets of the first two makes a miss.
std::vector<std::pair<int, int>> scoringDrops(const Game& game, bool swapFirstTwo = false);

// Picks up each panel and drops it onto its slot through the drag handlers.
// False when a drag did not begin.
bool placePanels(Game& game, const std::vector<std::pair<int, int>>& drops);

// The arrow a player presses next to bring the keyboard's focus to a place:
// out to the answer grid, whose columns always run whole, up or down to the
// place's row there, then along the row. Nothing once the focus is there,
// or outside the drag phase.
std::optional<Direction> arrowToward(const Game& game, ControlId place);

// Moves the focus to a place through the arrow handlers, as a player would;
// false if it never gets there.
bool arrowTo(Game& game, ControlId place);

}  // namespace rukimo::testing
