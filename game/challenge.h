#pragma once

#include "game/game.h"

namespace rukimo {

// Hides the names, lays them out shuffled under the answer slots, shuffles
// the panels on the home grid and lets the player drag.
void runChallenge(Game& game);

// The Challenge button.
void cmndCharengeClick(Game& game);

}  // namespace rukimo
