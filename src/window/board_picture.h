#pragma once
// What the board draws of the model, noted after every handler so that the
// board repaints only where the drawing changed: each control it paints,
// the text drawn on the window, and where the keys' focus frame stands.

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <optional>
#include <vector>

#include "core/game.h"

namespace rukimo {

struct BoardPicture {
    std::vector<Control> controls;  // in stacking order, but for the push buttons, which are widgets
    Surface surface;
    std::optional<QRect> focusArea;  // around the keys' focused place, in the drag phase
    bool heldByKey = false;
};

BoardPicture pictureOf(const Game& game);

// Where the board must be repainted to turn the drawing of `before` into
// that of `after`: the old and new rectangles of every control that looks
// different or stands elsewhere, the focus frame's old and new areas when it
// moved or the keys took or let go of a panel, and the whole board when the
// text drawn on the window changed. Empty when nothing drawn changed.
QRegion changedArea(const BoardPicture& before, const BoardPicture& after, const QRect& board);

QRect boardRect(const Control& c);

// How far a panel held by the keys is drawn lifted off its place: up and to
// the right, into the gaps between the cells.
inline constexpr QPoint kKeyHeldLift{6, -6};

// What the focus frame around a place and the outline of a panel held there
// by the keys cover.
QRect focusFrameArea(const QRect& place);

}  // namespace rukimo
