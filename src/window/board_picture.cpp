#include "window/board_picture.h"

#include "core/keyboard_placement.h"

namespace rukimo {

namespace {

// Two states of one control draw the same pixels: both hidden, or both
// shown alike in the same place.
bool drawnAlike(const Control& a, const Control& b)
{
    if (!a.shown && !b.shown)
        return true;
    return a.shown == b.shown && a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.caption == b.caption && a.textColour == b.textColour && a.background == b.background &&
           a.font == b.font && a.align == b.align && a.autoSize == b.autoSize && a.picture == b.picture;
}

}  // namespace

QRect boardRect(const Control& c)
{
    return {static_cast<int>(c.left), static_cast<int>(c.top), c.width, c.height};
}

QRect focusFrameArea(const QRect& place)
{
    return place.adjusted(-3, -3, 3, 3);
}

BoardPicture pictureOf(const Game& game)
{
    BoardPicture picture;
    for (ControlId id : stackingTopToBottom()) {
        const Control& c = control(game.form, id);
        if (c.kind != ControlKind::PushButton)
            picture.controls.push_back(c);
    }
    picture.surface = game.form.surface;
    if (const std::optional<ControlId> place = focusedPlace(game))
        picture.focusArea = focusFrameArea(boardRect(control(game.form, *place)));
    if (heldByKey(game))
        picture.keyHeldPanel = boardRect(game.form.controls.img1[static_cast<std::size_t>(game.pickUp->panel)]);
    return picture;
}

QRegion changedArea(const BoardPicture& before, const BoardPicture& after, const QRect& board)
{
    if (before.surface.texts != after.surface.texts || !(before.surface.windowFont == after.surface.windowFont) ||
        before.controls.size() != after.controls.size())
        return board;
    QRegion changed;
    for (std::size_t i = 0; i < after.controls.size(); ++i) {
        const Control& was = before.controls[i];
        const Control& is = after.controls[i];
        if (drawnAlike(was, is))
            continue;
        if (was.shown)
            changed += boardRect(was);
        if (is.shown)
            changed += boardRect(is);
    }
    if (before.focusArea != after.focusArea || before.keyHeldPanel != after.keyHeldPanel) {
        for (const std::optional<QRect>& area :
             {before.focusArea, after.focusArea, before.keyHeldPanel, after.keyHeldPanel}) {
            if (area)
                changed += *area;
        }
    }
    return changed;
}

}  // namespace rukimo
