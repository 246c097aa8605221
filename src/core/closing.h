#pragma once

#include "core/game.h"

namespace rukimo {

// A request to close the window. True when the program has ended and the
// window may go; false when the player chose to stay.
bool form1Unload(Game& game);

// Offers to store the level at level 2 or more, then ends the program,
// unless the player cancels or the level could not be stored.
void ConfirmSaveAndQuit(Game& game);

// Ends the program at once: no handler runs after this.
void endProgram(Game& game);

inline constexpr int kHelpContext = 1;

// The Help menu: shows the help topic; the game goes on meanwhile.
void mnuHelpClick(Game& game);

}  // namespace rukimo
