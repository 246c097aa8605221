#include "window/board_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/handlers.h"
#include "core/form.h"
#include "window/board_accessible.h"
#include "window/caption_layout.h"
#include "window/fonts.h"

namespace rukimo {

namespace {

QColor qtColour(Rgb c)
{
    return {c.r, c.g, c.b};
}

QRect rectOf(const Control& c)
{
    return {static_cast<int>(c.left), static_cast<int>(c.top), c.width, c.height};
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
    setAttribute(Qt::WA_OpaquePaintEvent);
    installBoardAccessibility();
}

const QPixmap& BoardView::artwork(int index, bool sharp) const
{
    QPixmap& slot = (sharp ? sharpArtwork_ : artwork_)[static_cast<std::size_t>(index)];
    if (slot.isNull())
        slot = loadArtwork(index, sharp);
    return slot;
}

QSize BoardView::sizeHint() const
{
    return {kClientWidth, kClientHeight};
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
        if (c.shown && c.kind != ControlKind::PushButton && event->region().intersects(rectOf(c)))
            paintControl(painter, c, sharp);
    }

    if (outline_) {
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline_->adjusted(0, 0, -1, -1));
    }
}

void BoardView::paintControl(QPainter& painter, const Control& c, bool sharp) const
{
    const QRect r = rectOf(c);
    switch (c.kind) {
    case ControlKind::PictureFrame:
        if (c.picture >= 0)
            painter.drawPixmap(r, artwork(c.picture, sharp));
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    case ControlKind::Banner:
        painter.drawPixmap(r.topLeft(), artwork(kBanner, sharp));
        return;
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
    case ControlKind::PushButton:
        return;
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
    const QRect start = rectOf(game_.form.controls.img1[static_cast<std::size_t>(*panel)]);
    outline_ = start;
    dragButton_ = event->button();
    grabOffset_ = p.toPoint() - start.topLeft();
    grabMouse();
}

void BoardView::mouseMoveEvent(QMouseEvent* event)
{
    if (outline_)
        moveOutline(event->position().toPoint());
}

void BoardView::moveOutline(const QPoint& pointer)
{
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
    endDrag();
    run_([&](Game& game) { releaseAt(game, static_cast<float>(p.x()), static_cast<float>(p.y())); });
}

void BoardView::cancelDrag()
{
    if (!outline_)
        return;
    endDrag();
    run_(rukimo::cancelDrag);
}

void BoardView::endDrag()
{
    releaseMouse();
    update(*outline_);
    outline_.reset();
    dragButton_ = Qt::NoButton;
}

}  // namespace rukimo
