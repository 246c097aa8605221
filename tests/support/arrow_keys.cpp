/*
 * Maps directions to Qt's arrow keys and walks the focus to a place, asking arrowToward for the
 * next arrow after each key press.
 */
#include "support/arrow_keys.h"

#include "core/keyboard_placement.h"
#include "support/board_reading.h"

namespace rukimo::testing {

Qt::Key arrowKey(Direction direction)
{
    switch (direction) {
    case Direction::Left: return Qt::Key_Left;
    case Direction::Right: return Qt::Key_Right;
    case Direction::Up: return Qt::Key_Up;
    case Direction::Down: return Qt::Key_Down;
    }
    return Qt::Key_unknown;
}

bool arrowTo(Player& player, const Game& game, ControlId place)
{
    // No place is more than a dozen arrows from another.
    for (int step = 0; step < 16; ++step) {
        const std::optional<Direction> arrow = arrowToward(game, place);
        if (!arrow)
            break;
        player.key(arrowKey(*arrow));
    }
    // The loop also ends when no arrow is offered or the 16 steps run out, so the focus itself
    // decides.
    return focusedPlace(game) == place;
}

}  // namespace rukimo::testing
