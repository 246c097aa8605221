#pragma once

#include <string>

#include "core/game.h"

namespace rukimo {

inline constexpr const char* kHelpFileName = "Rukimo.html";

// The tick of the title on which the title ends and the game begins.
inline constexpr int kTitleEndTick = 7;

// The title branch of a tick: four lines, the banner, then the title end.
void titleTick(Game& game);

}  // namespace rukimo
