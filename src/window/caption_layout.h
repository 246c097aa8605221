#pragma once
// Where a caption's lines stand inside their control, and in which font, so
// that every pixel of its ink lies inside the control with a pixel to spare.
// The ink is measured by drawing the caption, because synthetic bold and
// italic reach past a glyph's advance and above its line.

#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

class QPainter;

namespace rukimo {

// Pixels kept free between a caption's ink and its control's edge.
inline constexpr int kInkSpare = 1;

struct CaptionLayout {
    QFont font;  // narrowed where a one-line caption was a little too wide
    QStringList lines;
    QList<QPoint> boxes;  // top-left corner of each line's box, from the control's corner
};

// Draws the lines with the painter's pen, the control's corner at topLeft.
void drawCaption(QPainter& painter, QPoint topLeft, const CaptionLayout& layout);

// The pixels the layout inks, from the control's corner, at a device pixel
// ratio; empty when it inks none.
QRect inkOf(const CaptionLayout& layout, qreal devicePixelRatio);

struct AutoSizedCaption {
    QSize size;
    CaptionLayout layout;
};

// An auto-sized label's caption: one line, in a box as wide and high as the
// line's advance and height and its ink with a pixel to spare.
AutoSizedCaption autoSizedCaption(const QString& caption, const QFont& font, qreal devicePixelRatio);

// A caption in a label of fixed size, from its top, aligned left, centred or
// right. A label with room for one line only narrows a caption that is a
// little too wide; otherwise the caption wraps within the label's width, and
// lines beyond its height are cut off. '\r' starts a new line.
CaptionLayout labelCaption(const QString& caption, const QFont& font, QSize size, Qt::Alignment horizontal,
                           qreal devicePixelRatio);

// A push button's caption: one line, centred, narrowed where needed so that
// its ink and an engraved copy one pixel down and right keep `margin` pixels
// free on every side.
CaptionLayout buttonCaption(const QString& caption, const QFont& font, QSize size, int margin,
                            qreal devicePixelRatio);

}  // namespace rukimo
