/*
 * Builds the game around its form and keeps paired facts in step: a caption with its label's size,
 * the timer flag with the timer port. Game holds the ports by reference, so they must outlive it.
 */
#include "core/game.h"

#include <algorithm>

#include "core/layout.h"

namespace rukimo {

Game makeGame(Ports ports)
{
    return Game{makeForm(), ports};
}

void setCaption(Game& game, ControlId id, std::string_view caption)
{
    Control& c = control(game.form, id);
    c.caption = caption;
    // The caption must be stored first, because the fit measures the label's own caption.
    if (c.autoSize)
        fitToCaption(game, c);
}

void fitToCaption(Game& game, Control& label)
{
    const TextSize size = game.ports.measure.measure(label.caption, label.font);
    label.width = size.width;
    label.height = size.height;
    // With a 631 px client area, a label whose own left is 571 moves to 551 when its caption
    // measures 80, and returns to 571 once the caption is 60 or narrower.
    label.left = std::min(label.autoSizeLeft, static_cast<float>(kClientWidth - label.width));
}

void moveTo(Control& control, float left, float top)
{
    control.left = left;
    control.top = top;
}

void startTimer1(Game& game)
{
    game.form.timerRunning = true;
    game.ports.timer.startTimer();
}

void stopTimer1(Game& game)
{
    game.form.timerRunning = false;
    game.ports.timer.stopTimer();
}

bool inPlay(const Form1State& state, int picture)
{
    // lastCell is inclusive: with 2, the pictures in cells 0, 1 and 2 are in play.
    return state.pictureCell[static_cast<std::size_t>(picture)] <= state.lastCell;
}

bool pressable(const Control& button)
{
    return button.shown && button.enabled;
}

}  // namespace rukimo
