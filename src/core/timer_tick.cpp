/*
 * Filters and counts timer ticks, raising the count before dispatch so that the handler sees the
 * current tick's number.
 */
#include "core/handlers.h"

#include "core/challenge.h"
#include "core/title.h"

namespace rukimo {

void timer1Tick(Game& game)
{
    if (game.ended || game.countdownHolds > 0 || !game.form.timerRunning)
        return;
    Form1State& s = game.form.state;
    ++s.tickCount;
    if (s.inTitle)
        titleTick(game);
    else
        countdownTick(game);
}

}  // namespace rukimo
