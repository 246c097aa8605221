#pragma once
// ReadProgress and WriteProgress: record.dat at the place handed in at load.
// With no usable place nothing is read and nothing is written anywhere.

#include <string>

#include "core/game.h"

namespace rukimo {

// The stored value, or no file.
ReadResult ReadProgress(Game& game);

// Stores savedLevel. Empty when stored, otherwise why not, for the player.
std::string WriteProgress(Game& game);

}  // namespace rukimo
