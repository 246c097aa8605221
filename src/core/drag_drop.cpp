#include "core/drag_drop.h"

#include "core/board_relations.h"
#include "core/handlers.h"
#include "core/hit_test.h"
#include "core/layout.h"
#include "core/messages.h"

namespace rukimo {

namespace {

bool isPanel(int index)
{
    return index >= 0 && index < kPictures;
}

// Whether a drop may move the panel; every drop ends its pick-up.
// The keyboard can press the buttons while the mouse still holds a panel. A
// drop after the answer check must not touch the verdict: the panel stays
// where it lies, and the count taken off at its pick-up is given back so it
// matches the slots again. A drop whose drag began on an earlier board (Start
// and Challenge pressed meanwhile), or that has no pick-up, does nothing.
bool acceptDrop(Game& game, int panel)
{
    const bool sameBoard = game.pickUp && game.pickUp->board == game.boardNumber;
    game.pickUp.reset();
    if (!sameBoard || game.ended || !isPanel(panel))
        return false;
    if (game.form.state.dragEnabled)
        return true;
    if (onAnswerGrid(game.form.controls.img1[static_cast<std::size_t>(panel)]))
        ++game.form.state.placedCount;
    return false;
}

}  // namespace

bool img1MouseDown(Game& game, int index)
{
    Form1State& s = game.form.state;
    if (game.ended || !s.dragEnabled || !isPanel(index))
        return false;
    if (onAnswerGrid(game.form.controls.img1[static_cast<std::size_t>(index)]))
        --s.placedCount;
    game.pickUp = PickUp{index, game.boardNumber};
    return true;
}

void img2DragDrop(Game& game, int slot, int panel)
{
    if (slot < 0 || slot >= kPictures) {
        form1DragDrop(game, panel);
        return;
    }
    if (!acceptDrop(game, panel))
        return;
    Form1State& s = game.form.state;
    Controls& c = game.form.controls;
    const Control& target = c.img2[static_cast<std::size_t>(slot)];
    moveTo(c.img1[static_cast<std::size_t>(panel)], target.left, target.top);
    ++s.placedCount;
    if (s.placedCount == s.lastCell + 1) {
        setCaption(game, {Role::LblMsg}, MsgAllPlaced);
        c.cmndKaito.enabled = true;
    }
}

void form1DragDrop(Game& game, int panel)
{
    if (!acceptDrop(game, panel))
        return;
    Form1State& s = game.form.state;
    Controls& c = game.form.controls;
    const auto home = static_cast<std::size_t>(s.shuffledCell[static_cast<std::size_t>(panel)]);
    moveTo(c.img1[static_cast<std::size_t>(panel)], s.homeX[home], s.homeY[home]);
    setCaption(game, {Role::LblMsg}, MsgPlacePanels);
    c.cmndKaito.enabled = false;
}

void dropOn(Game& game, ControlId target, int panel)
{
    if (target.role == Role::Img2)
        img2DragDrop(game, target.index, panel);
    else
        form1DragDrop(game, panel);
}

std::optional<int> pressAt(Game& game, float x, float y)
{
    if (game.pickUp)
        return std::nullopt;
    const ControlId hit = hitTest(game.form, x, y);
    if (hit.role != Role::Img1 || !img1MouseDown(game, hit.index))
        return std::nullopt;
    return hit.index;
}

void releaseAt(Game& game, float x, float y)
{
    if (!game.pickUp || game.pickUp->byKey)
        return;
    const int panel = game.pickUp->panel;
    const bool inside = x >= 0 && y >= 0 && x < static_cast<float>(kClientWidth) &&
                        y < static_cast<float>(kClientHeight);
    if (inside)
        dropOn(game, hitTest(game.form, x, y), panel);
    else
        form1DragDrop(game, panel);
}

void cancelDrag(Game& game)
{
    if (game.pickUp && !game.pickUp->byKey)
        form1DragDrop(game, game.pickUp->panel);
}

}  // namespace rukimo
