#pragma once

#include "core/game.h"

namespace rukimo {

// The Answer button: scores the board, shows the memorised layout again and
// keeps, advances or resets the level.
void cmndKaitoClick(Game& game);

}  // namespace rukimo
