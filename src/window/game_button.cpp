#include "window/game_button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "window/caption_layout.h"

namespace rukimo {

namespace {

// The focus frame is two pixels wide; the caption keeps one more free.
constexpr int kCaptionMargin = 2 + kInkSpare;

const QColor kCaptionColour(0, 0, 0);
const QColor kGreyedColour(128, 128, 128);
const QColor kEngravingColour(255, 255, 255);

}  // namespace

void GameButton::keyPressEvent(QKeyEvent* event)
{
    // A held key's repeats never come here (window/held_keys.h): they would
    // press the button that takes the focus next (Challenge right after
    // Start) before the player has seen the board.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && isEnabled()) {
        click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void GameButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton face;
    initStyleOption(&face);
    face.text.clear();
    painter.drawControl(QStyle::CE_PushButton, face);

    painter.setRenderHint(QPainter::TextAntialiasing);
    const CaptionLayout caption = buttonCaption(text(), font(), size(), kCaptionMargin, devicePixelRatioF());
    if (isEnabled()) {
        painter.setPen(kCaptionColour);
        drawCaption(painter, {}, caption);
        return;
    }
    // Grey over a white copy one pixel down and right, as the desktops the
    // game was made for drew a disabled caption.
    painter.setPen(kEngravingColour);
    drawCaption(painter, {1, 1}, caption);
    painter.setPen(kGreyedColour);
    drawCaption(painter, {}, caption);
}

}  // namespace rukimo
