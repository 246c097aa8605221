#pragma once
// Steering the keyboard's focus over the real board with arrow key events,
// as a player would (see arrowToward).

#include <Qt>

#include "core/game.h"
#include "core/handlers.h"
#include "support/player.h"

namespace rukimo::testing {

Qt::Key arrowKey(Direction direction);

// Presses arrow keys until the focus stands on the place; false if it
// never does.
bool arrowTo(Player& player, const Game& game, ControlId place);

}  // namespace rukimo::testing
