#pragma once
// What the board draws of the model, noted after every handler so that the
// board repaints only where the drawing changed: each control it paints,
// the text drawn on the window, and where the keys' focus frame stands.

#include <QRect>
#include <QRegion>
#include <optional>
#include <vector>

#include "core/game.h"

namespace rukimo {

struct BoardPicture {
    std::vector<Control> controls;  // in stacking order, but for the push buttons, which are widgets
    Surface surface;
    std::optional<QRect> focusArea;     // around the keys' focused place
    std::optional<QRect> keyHeldPanel;  // the panel the keys hold, drawn veiled where it lies
};

BoardPicture pictureOf(const Game& game);

// Where the board must be repainted to turn the drawing of `before` into
// that of `after`: the old and new rectangles of every control that looks
// different or stands elsewhere; the focus frame's old and new areas, and
// the held panel's, when the focus moved or the keys took or let go of a
// panel; and the whole board when the text drawn on the window changed.
// Empty when nothing drawn changed.
QRegion changedArea(const BoardPicture& before, const BoardPicture& after, const QRect& board);

QRect boardRect(const Control& c);

// What the focus frame around a place covers, the outline of a panel held
// by the keys inside it included.
QRect focusFrameArea(const QRect& place);

}  // namespace rukimo
