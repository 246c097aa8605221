#pragma once

#include "core/game.h"

namespace rukimo {

// One tick of Timer1: counts it, then the title or the memorise countdown
// takes it. Ticks of a stopped or held timer change nothing.
void timer1Tick(Game& game);

}  // namespace rukimo
