#pragma once

#include "core/game.h"

namespace rukimo {

// Lays out a new board at the current level and starts the memorise countdown.
void deal(Game& game);

}  // namespace rukimo
