#pragma once

#include "core/game.h"

namespace rukimo {

// Hides the names, lays them out shuffled under the answer slots, shuffles
// the panels on the home grid and lets the player drag.
void runChallenge(Game& game);

// Ticks after a deal on which the challenge starts by itself; 0 for a level
// without a row in the level table.
int memoriseLimit(Int16 level);

// The memorise countdown of a new board begins: the timer starts, unless
// the player lifted the time limit; then no tick comes, and only the
// Challenge button ends memorising.
void startCountdown(Game& game);

// The memorise branch of a tick: runs the challenge once the limit is reached.
void countdownTick(Game& game);

// While a modal box is open the countdown is held: ticks change nothing, so
// the challenge never runs behind a box. Holds nest.
class CountdownHold {
public:
    explicit CountdownHold(Game& game) : game_(game) { ++game_.countdownHolds; }
    ~CountdownHold() { --game_.countdownHolds; }
    CountdownHold(const CountdownHold&) = delete;
    CountdownHold& operator=(const CountdownHold&) = delete;
private:
    Game& game_;
};

}  // namespace rukimo
