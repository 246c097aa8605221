#include "window/caption_layout.h"

#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>
#include <optional>

namespace rukimo {

namespace {

// Our face is wider than the one the layout was drawn for: a caption a few
// pixels too wide is drawn narrower, but never narrower than this (percent).
constexpr int kNarrowestStretch = 80;

// Characters whose ink reaches highest in our face: a kanji and a kana
// with its voicing mark. Whatever a line's own characters, room is kept
// above it for theirs, so that labels in one font share a baseline.
const QString kTallestInk = QStringLiteral("亀ギ");

QRect lineBoxes(const CaptionLayout& layout)
{
    const QFontMetrics metrics(layout.font);
    QRect area;
    for (qsizetype i = 0; i < layout.lines.size(); ++i)
        area |= QRect(layout.boxes[i], QSize(metrics.horizontalAdvance(layout.lines[i]), metrics.height()));
    return area;
}

QRect drawnInk(const CaptionLayout& layout, qreal devicePixelRatio)
{
    // Room around the line boxes for whatever bold and italic reach out to.
    const int reach = QFontMetrics(layout.font).height();
    const QRect area = lineBoxes(layout).adjusted(-reach, -reach, reach, reach);
    QImage image(qCeil(area.width() * devicePixelRatio), qCeil(area.height() * devicePixelRatio),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::black);
        drawCaption(painter, -area.topLeft(), layout);
    }
    const QRgb blank = qRgb(255, 255, 255);
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == blank)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // Every logical pixel that holds some inked device pixel.
    const QPoint topLeft(qFloor(left / devicePixelRatio), qFloor(top / devicePixelRatio));
    const QPoint bottomRight(qCeil((right + 1) / devicePixelRatio) - 1, qCeil((bottom + 1) / devicePixelRatio) - 1);
    return QRect(topLeft, bottomRight).translated(area.topLeft());
}

CaptionLayout oneLine(const QString& line, const QFont& font, QPoint box)
{
    return {font, {line}, {box}};
}

QFont stretched(const QFont& font, int stretch)
{
    QFont narrowed = font;
    narrowed.setStretch(stretch);
    return narrowed;
}

// The font in which one line's ink is at most `inkWidth` wide: the font
// itself, or the least narrowing of it that fits. Each stretch tried is a
// font of its own for Qt to load, so the search starts where the ink's
// width in proportion says, and steps from there.
std::optional<QFont> fittingFont(const QString& line, const QFont& font, int inkWidth, qreal devicePixelRatio)
{
    const auto fits = [&](const QFont& candidate) {
        return inkOf(oneLine(line, candidate, {}), devicePixelRatio).width() <= inkWidth;
    };
    const int fullWidth = inkOf(oneLine(line, font, {}), devicePixelRatio).width();
    if (fullWidth <= inkWidth)
        return font;
    int stretch = std::clamp(100 * inkWidth / fullWidth, kNarrowestStretch, 99);
    if (fits(stretched(font, stretch))) {
        while (stretch < 99 && fits(stretched(font, stretch + 1)))
            ++stretch;
        return stretched(font, stretch);
    }
    for (--stretch; stretch >= kNarrowestStretch; --stretch) {
        if (fits(stretched(font, stretch)))
            return stretched(font, stretch);
    }
    return std::nullopt;
}

int alignedX(int width, int lineWidth, Qt::Alignment horizontal)
{
    if (horizontal & Qt::AlignHCenter)
        return (width - lineWidth) / 2;
    if (horizontal & Qt::AlignRight)
        return width - lineWidth;
    return 0;
}

CaptionLayout wrapped(const QStringList& paragraphs, const QFont& font, int width, Qt::Alignment horizontal)
{
    CaptionLayout layout{font, {}, {}};
    const int pitch = QFontMetrics(font).lineSpacing();
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    for (const QString& paragraph : paragraphs) {
        QTextLayout text(paragraph, font);
        text.setTextOption(option);
        text.beginLayout();
        for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
            line.setLineWidth(width);
            const auto y = static_cast<int>(layout.lines.size()) * pitch;
            layout.lines << paragraph.mid(line.textStart(), line.textLength());
            layout.boxes << QPoint(alignedX(width, qCeil(line.naturalTextWidth()), horizontal), y);
        }
        text.endLayout();
    }
    return layout;
}

// Moves the lines so that their ink keeps a pixel free inside the label.
void keepInkInside(CaptionLayout& layout, QSize size, qreal devicePixelRatio)
{
    const QRect ink = inkOf(layout, devicePixelRatio);
    if (ink.isEmpty())
        return;
    const int lastColumn = size.width() - 1 - kInkSpare;
    const int lastRow = size.height() - 1 - kInkSpare;
    int dx = 0;
    if (ink.left() < kInkSpare)
        dx = kInkSpare - ink.left();
    else if (ink.right() > lastColumn)
        dx = std::max(lastColumn - ink.right(), kInkSpare - ink.left());
    const QRect tallest = inkOf(oneLine(kTallestInk, layout.font, layout.boxes.front()), devicePixelRatio);
    // Room above for the face's tallest ink, as far as the ink's own bottom
    // allows; the ink's own top keeps its spare pixel first of all.
    int dy = std::max(0, kInkSpare - std::min(ink.top(), tallest.top()));
    dy = std::min(dy, lastRow - ink.bottom());
    dy = std::max(dy, kInkSpare - ink.top());
    for (QPoint& box : layout.boxes)
        box += QPoint(dx, dy);
}

}  // namespace

void drawCaption(QPainter& painter, QPoint topLeft, const CaptionLayout& layout)
{
    painter.setFont(layout.font);
    const int ascent = QFontMetrics(layout.font).ascent();
    for (qsizetype i = 0; i < layout.lines.size(); ++i)
        painter.drawText(topLeft + layout.boxes[i] + QPoint(0, ascent), layout.lines[i]);
}

QRect inkOf(const CaptionLayout& layout, qreal devicePixelRatio)
{
    // The board asks again at every paint; drawing the caption once is enough.
    static QHash<QString, QRect> measured;
    QString key = layout.font.toString() + QLatin1Char('|') + QString::number(devicePixelRatio);
    for (qsizetype i = 0; i < layout.lines.size(); ++i)
        key += QStringLiteral("|%1,%2,").arg(layout.boxes[i].x()).arg(layout.boxes[i].y()) + layout.lines[i];
    if (const auto found = measured.constFind(key); found != measured.cend())
        return *found;
    const QRect ink = drawnInk(layout, devicePixelRatio);
    measured.insert(key, ink);
    return ink;
}

AutoSizedCaption autoSizedCaption(const QString& caption, const QFont& font, qreal devicePixelRatio)
{
    CaptionLayout layout = oneLine(caption, font, {});
    QRect box = lineBoxes(layout);
    const QRect ink = inkOf(layout, devicePixelRatio);
    if (!ink.isEmpty())
        box |= ink.adjusted(-kInkSpare, -kInkSpare, kInkSpare, kInkSpare);
    layout.boxes.front() = -box.topLeft();
    return {box.size(), layout};
}

CaptionLayout labelCaption(const QString& caption, const QFont& font, QSize size, Qt::Alignment horizontal,
                           qreal devicePixelRatio)
{
    const QStringList paragraphs = caption.split(QLatin1Char('\r'));
    CaptionLayout layout;
    if (paragraphs.size() == 1 && size.height() < 2 * QFontMetrics(font).lineSpacing()) {
        if (const auto narrowed = fittingFont(caption, font, size.width() - 2 * kInkSpare, devicePixelRatio)) {
            const int lineWidth = QFontMetrics(*narrowed).horizontalAdvance(caption);
            layout = oneLine(caption, *narrowed, {alignedX(size.width(), lineWidth, horizontal), 0});
        }
    }
    if (layout.lines.isEmpty())
        layout = wrapped(paragraphs, font, size.width(), horizontal);
    keepInkInside(layout, size, devicePixelRatio);
    return layout;
}

CaptionLayout buttonCaption(const QString& caption, const QFont& font, QSize size, int margin, qreal devicePixelRatio)
{
    // The engraved copy makes the ink one pixel wider and higher.
    const int room = size.width() - 2 * margin - 1;
    CaptionLayout layout = oneLine(caption, fittingFont(caption, font, room, devicePixelRatio).value_or(font), {});
    const QRect ink = inkOf(layout, devicePixelRatio);
    if (ink.isEmpty())
        return layout;
    layout.boxes.front() = QPoint((size.width() - ink.width() - 1) / 2 - ink.left(),
                                  (size.height() - ink.height() - 1) / 2 - ink.top());
    return layout;
}

}  // namespace rukimo
