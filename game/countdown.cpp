/*
 * Starts the challenge by itself once the tick count reaches the level's memorise time from the
 * level table.
 */
#include "game/countdown.h"

#include "game/challenge.h"
#include "game/level_table.h"

namespace rukimo {

int memoriseLimit(Int16 level)
{
    const auto row = LevelTable(level);
    return row ? row->memoriseSeconds : 0;
}

void countdownTick(Game& game)
{
    if (game.form.state.tickCount >= memoriseLimit(game.form.state.level))
        runChallenge(game);
}

}  // namespace rukimo
