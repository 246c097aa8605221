#pragma once

#include "game/game.h"

namespace rukimo {

inline constexpr int kHelpContext = 1;

// The Help menu: shows the help topic; the game goes on meanwhile.
void mnuHelpClick(Game& game);

}  // namespace rukimo
