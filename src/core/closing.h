#pragma once

#include "core/game.h"

namespace rukimo {

// Offers to store the level at level 2 or more, then ends the program,
// unless the player cancels or the level could not be stored.
void ConfirmSaveAndQuit(Game& game);

// Ends the program at once: no handler runs after this.
void endProgram(Game& game);

inline constexpr int kHelpContext = 1;

}  // namespace rukimo
