#include "window/board_view.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "core/board_relations.h"
#include "core/form.h"
#include "core/handlers.h"
#include "core/keyboard_placement.h"
#include "window/board_accessible.h"
#include "window/caption_layout.h"
#include "window/fonts.h"

namespace rukimo {

namespace {

QColor qtColour(Rgb c)
{
    return {c.r, c.g, c.b};
}

// The twice-size drawing is marked so that it paints at the same logical
// size. Decoded through QImage, the pixmaps stay out of Qt's pixmap cache,
// whose flush timer would wake the idle game.
QPixmap loadArtwork(int index, bool sharp)
{
    const QString name = index == kPictures ? QStringLiteral("banner") : QStringLiteral("picture-%1").arg(index);
    QPixmap pixmap = QPixmap::fromImage(QImage(QStringLiteral(":/assets/%1%2.png").arg(name, sharp ? "@2x" : "")));
    if (sharp)
        pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

// How far inside an empty slot the outline of a panel held by the keys is
// drawn, clear of the slot's own border.
constexpr int kKeyHeldOutlineInset = 3;

// The veil over a panel the keys hold, where it lies until it is dropped:
// it dims the picture to show that it is taken up.
const QColor kKeyHeldVeil(0, 0, 0, 144);

// The outline that shows a panel held, by the mouse or by the keys.
void drawHeldOutline(QPainter& painter, const QRect& outline)
{
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size. Shrinking it
    // keeps the line inside the outline, so updating that rectangle erases all of it.
    painter.drawRect(outline.adjusted(0, 0, -1, -1));
}

// A band of the given width running just inside a rectangle's edge.
void fillRing(QPainter& painter, const QRect& outer, int width, const QColor& colour)
{
    // The strips do not overlap: top and bottom take the full width, the sides the inner height.
    // QRect's bottom() is its last row, hence the + 1: a 10 by 10 ring of width 2 has inner rows 2
    // to 7 and its lower strip starts at 8.
    const QRect inner = outer.adjusted(width, width, -width, -width);
    painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), width), colour);
    painter.fillRect(QRect(outer.left(), inner.top(), width, inner.height()), colour);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), width, inner.height()), colour);
}

Qt::Alignment qtAlignment(Align align)
{
    switch (align) {
    case Align::Left: return Qt::AlignLeft;
    case Align::Centre: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

}  // namespace

BoardView::BoardView(const Game& game, HandlerRunner run, QWidget* parent)
    : QWidget(parent), game_(game), run_(std::move(run))
{
    // Qt then skips erasing the widget before a paint, so paintEvent must cover each exposed pixel
    // itself; its background fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    installBoardAccessibility();
    // Whether a key or a mouse button was pressed last, wherever it went.
    QCoreApplication::instance()->installEventFilter(this);
}

const QPixmap& BoardView::artwork(int index, bool sharp) const
{
    // A null pixmap marks a slot not decoded yet. The arrays are mutable so that const painting
    // code can fill them, and the returned reference points into the view.
    QPixmap& slot = (sharp ? sharpArtwork_ : artwork_)[static_cast<std::size_t>(index)];
    if (slot.isNull())
        slot = loadArtwork(index, sharp);
    return slot;
}

QSize BoardView::sizeHint() const
{
    return {kClientWidth, kClientHeight};
}

void BoardView::showChanges()
{
    BoardPicture now = pictureOf(game_);
    if (!drawn_)
        update();
    else if (const QRegion changed = changedArea(*drawn_, now, rect()); !changed.isEmpty())
        update(changed);
    drawn_ = std::move(now);
}

void BoardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), qtColour(kBackground));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const Surface& surface = game_.form.surface;
    if (!surface.texts.empty()) {
        const QFont font = qtFont(surface.windowFont);
        painter.setFont(font);
        const int ascent = QFontMetrics(font).ascent();
        for (const DrawnText& text : surface.texts) {
            painter.setPen(qtColour(text.colour));
            painter.drawText(QPoint(text.x, text.y + ascent), QString::fromStdString(text.text));
        }
    }

    const bool sharp = devicePixelRatioF() > 1.0;
    const auto& order = stackingTopToBottom();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Control& c = control(game_.form, *it);
        if (c.shown && c.kind != ControlKind::PushButton && event->region().intersects(boardRect(c)))
            paintControl(painter, c, sharp);
    }

    if (heldByKey(game_))
        paintKeyHeld(painter);
    if (outline_)
        drawHeldOutline(painter, *outline_);
    paintFocus(painter);
}

// The picture the keys hold is veiled inside its frame's border, wherever
// the focus is.
void BoardView::paintKeyHeld(QPainter& painter) const
{
    const Control& panel = game_.form.controls.img1[static_cast<std::size_t>(game_.pickUp->panel)];
    painter.fillRect(boardRect(panel).adjusted(1, 1, -1, -1), kKeyHeldVeil);
}

// The focus frame lies just outside the frame's own black border, in the
// three pixels before the label below: a solid black band with a white line
// inside it, which reads on the background, the level label and any picture,
// and is nothing like the thin dashed outline of a held panel.
void BoardView::paintFocus(QPainter& painter) const
{
    const auto place = focusedPlace(game_);
    if (!place || !focusFrameShown())
        return;
    const QRect r = boardRect(control(game_.form, *place));
    fillRing(painter, r.adjusted(-3, -3, 3, 3), 2, Qt::black);
    fillRing(painter, r.adjusted(-1, -1, 1, 1), 1, Qt::white);
    // Where a drop would lay the held panel, its outline shows inside the
    // empty slot; over a picture it would look as if that one were held.
    const bool emptySlot = place->role == Role::Img2 && !panelOnSlot(game_.form, place->index);
    if (heldByKey(game_) && emptySlot)
        drawHeldOutline(painter, r.adjusted(kKeyHeldOutlineInset, kKeyHeldOutlineInset, -kKeyHeldOutlineInset,
                                            -kKeyHeldOutlineInset));
}

void BoardView::paintControl(QPainter& painter, const Control& c, bool sharp) const
{
    const QRect r = boardRect(c);
    switch (c.kind) {
    case ControlKind::PictureFrame:
        if (c.picture >= 0)
            painter.drawPixmap(r, artwork(c.picture, sharp));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    case ControlKind::Banner: painter.drawPixmap(r.topLeft(), artwork(kBanner, sharp)); return;
    case ControlKind::Label: {
        if (c.background)
            painter.fillRect(r, qtColour(*c.background));
        if (c.caption.empty())
            return;
        const QString text = QString::fromStdString(c.caption);
        const QFont font = qtFont(c.font);
        const qreal ratio = painter.device()->devicePixelRatio();
        const CaptionLayout layout = c.autoSize ? autoSizedCaption(text, font, ratio).layout
                                                : labelCaption(text, font, r.size(), qtAlignment(c.align), ratio);
        // Whatever does not fit is cut off at the label's edges.
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        painter.setPen(qtColour(c.textColour));
        drawCaption(painter, r.topLeft(), layout);
        painter.restore();
        return;
    }
    case ControlKind::PushButton: return;
    }
}

void BoardView::mousePressEvent(QMouseEvent* event)
{
    if (outline_)
        return;
    const QPointF p = event->position();
    std::optional<int> panel;
    run_([&](Game& game) { panel = pressAt(game, static_cast<float>(p.x()), static_cast<float>(p.y())); });
    if (!panel)
        return;
    const QRect start = boardRect(game_.form.controls.img1[static_cast<std::size_t>(*panel)]);
    outline_ = start;
    dragButton_ = event->button();
    grabOffset_ = p.toPoint() - start.topLeft();
    // No grab is asked for: while the button is held, Qt keeps the mouse
    // for the widget it was pressed on, outside the window too, and Wayland
    // grants a grab to pop-ups only.
}

void BoardView::mouseMoveEvent(QMouseEvent* event)
{
    if (outline_)
        moveOutline(event->position().toPoint());
}

void BoardView::moveOutline(const QPoint& pointer)
{
    // The old rectangle is copied before the move because both places need a repaint, one to erase
    // and one to draw.
    const QRect old = *outline_;
    outline_->moveTopLeft(pointer - grabOffset_);
    if (*outline_ != old) {
        update(old);
        update(*outline_);
    }
}

void BoardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!outline_ || event->button() != dragButton_)
        return;
    const QPointF p = event->position();
    // The drag is over before the handler runs, so dragging() is already false and the mouse is
    // free while the rules settle the drop.
    endDrag();
    run_([&](Game& game) { releaseAt(game, static_cast<float>(p.x()), static_cast<float>(p.y())); });
}

void BoardView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    std::function<void(Game&)> handler;
    switch (event->key()) {
    case Qt::Key_Left: handler = [](Game& game) { moveBoardFocus(game, Direction::Left); }; break;
    case Qt::Key_Right: handler = [](Game& game) { moveBoardFocus(game, Direction::Right); }; break;
    case Qt::Key_Up: handler = [](Game& game) { moveBoardFocus(game, Direction::Up); }; break;
    case Qt::Key_Down: handler = [](Game& game) { moveBoardFocus(game, Direction::Down); }; break;
    case Qt::Key_PageUp: handler = [](Game& game) { moveBoardFocusToEnd(game, Direction::Up); }; break;
    case Qt::Key_PageDown: handler = [](Game& game) { moveBoardFocusToEnd(game, Direction::Down); }; break;
    case Qt::Key_Home: handler = focusFirstAtHome; break;
    case Qt::Key_End: handler = focusFirstEmptySlot; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: handler = takeOrDropAtFocus; break;
    case Qt::Key_Escape: handler = sendHeldHome; break;
    default: QWidget::keyPressEvent(event); return;
    }
    run_(handler);
}

void BoardView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void BoardView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool BoardView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::TouchCancel)
        touchCancelled(watched);
    const bool key = event->type() == QEvent::KeyPress;
    if ((key || event->type() == QEvent::MouseButtonPress) && key != keyboardUsedLast_) {
        keyboardUsedLast_ = key;
        if (hasFocus())
            update();
    }
    return QWidget::eventFilter(watched, event);
}

// A touch the system takes back (a gesture of the desktop's) ends the drag
// it carries as an interrupted one, before Qt makes up a mouse release at
// the finger's last point, which would drop the panel there.
void BoardView::touchCancelled(const QObject* watched)
{
    if (watched == window()->windowHandle())
        cancelDrag();
}

void BoardView::followPhase()
{
    setFocusPolicy(focusedPlace(game_) ? Qt::TabFocus : Qt::NoFocus);
    if (!game_.form.state.dragEnabled || game_.ended)
        return;
    const QWidget* focused = window()->focusWidget();
    if (!focused || !focused->isEnabled() || focused->isHidden())
        setFocus(Qt::OtherFocusReason);
}

bool BoardView::focusFrameShown() const
{
    return hasFocus() && (keyboardUsedLast_ || heldByKey(game_)) && focusedPlace(game_).has_value();
}

void BoardView::cancelDrag()
{
    if (!outline_)
        return;
    endDrag();
    // The qualified name is needed: a plain cancelDrag here would name this member function.
    run_(rukimo::cancelDrag);
}

void BoardView::endDrag()
{
    update(*outline_);
    outline_.reset();
    dragButton_ = Qt::NoButton;
}

}  // namespace rukimo
