#include "support/board_reading.h"

#include "core/drag_drop.h"
#include "core/handlers.h"
#include "core/keyboard_placement.h"
#include "core/layout.h"

namespace rukimo::testing {

int slotAboveLabel(const Controls& c, const Control& label)
{
    for (std::size_t k = 0; k < kPictures; ++k) {
        const Control& slot = c.img2[k];
        // Both coordinates must match exactly; a label one unit aside finds no slot.
        if (slot.shown && slot.left == label.left && slot.top + kLabelDrop == label.top)
            return static_cast<int>(k);
    }
    return -1;
}

int slotAboveName(const Controls& c, const std::string& name)
{
    for (const Control& label : c.lbl2) {
        if (label.shown && label.caption == name)
            return slotAboveLabel(c, label);
    }
    return -1;
}

std::vector<std::pair<int, int>> scoringDrops(const Game& game, bool swapFirstTwo)
{
    const Controls& c = game.form.controls;
    std::vector<std::pair<int, int>> drops;
    for (std::size_t i = 0; i < kPictures; ++i) {
        if (inPlay(game.form.state, static_cast<int>(i)))
            drops.emplace_back(static_cast<int>(i), slotAboveLabel(c, c.lbl2[i]));
    }
    // Only the slots trade places, so each is still used once: (0,4),(1,2) becomes (0,2),(1,4).
    // With fewer than two drops nothing is swapped.
    if (swapFirstTwo && drops.size() >= 2)
        std::swap(drops[0].second, drops[1].second);
    return drops;
}

bool placePanels(Game& game, const std::vector<std::pair<int, int>>& drops)
{
    for (const auto& [panel, slot] : drops) {
        // The slot is tested first, so -1 never starts a drag. Drops already made stay on the
        // board.
        if (slot < 0 || !img1MouseDown(game, panel))
            return false;
        img2DragDrop(game, slot, panel);
    }
    return true;
}

std::optional<Direction> arrowToward(const Game& game, ControlId place)
{
    const std::optional<ControlId> focused = focusedPlace(game);
    if (!focused || *focused == place)
        return std::nullopt;
    const Control& at = control(game.form, *focused);
    const Control& goal = control(game.form, place);
    // Once the rows agree only Left or Right comes back; until then a focus on a panel goes Right
    // before any move up or down.
    if (at.top == goal.top)
        return at.left < goal.left ? Direction::Right : Direction::Left;
    if (focused->role == Role::Img1)
        return Direction::Right;
    return at.top < goal.top ? Direction::Down : Direction::Up;
}

bool arrowTo(Game& game, ControlId place)
{
    for (int step = 0; step < 16; ++step) {
        const std::optional<Direction> arrow = arrowToward(game, place);
        if (!arrow)
            break;
        moveBoardFocus(game, *arrow);
    }
    return focusedPlace(game) == place;
}

}  // namespace rukimo::testing
