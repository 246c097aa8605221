#include "assets/window_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>

#include "assets/font_check.h"

namespace rukimo {

namespace {

const QString kFamily = QStringLiteral("KouzanBrushFont");
const QString kTitle = QStringLiteral("ルキモ");
const QColor kGround(206, 244, 240);
const QColor kInk(235, 105, 0);

// Outlines are taken at this size, large enough for any icon.
constexpr int kOutlinePixels = 200;
// Space between glyphs and between the rows, in outline units.
constexpr double kGap = 8;

QPainterPath placed(const QPainterPath& glyph, double left, double top)
{
    const QRectF ink = glyph.boundingRect();
    return glyph.translated(left - ink.left(), top - ink.top());
}

// The brush face sets its katakana small in wide cells, so a word in one line
// would be too small to read in a square. The glyphs are laid out by their
// ink instead, ル and キ on the first row and モ centred under them.
QPainterPath titleOutline()
{
    const QRawFont raw = QRawFont::fromFont(requireFont(kFamily, kOutlinePixels, kTitle));
    const QList<quint32> glyphs = raw.glyphIndexesForString(kTitle);
    const QPainterPath ru = raw.pathForGlyph(glyphs.at(0));
    const QPainterPath ki = raw.pathForGlyph(glyphs.at(1));
    const QPainterPath mo = raw.pathForGlyph(glyphs.at(2));

    const double ruWidth = ru.boundingRect().width();
    const double topWidth = ruWidth + kGap + ki.boundingRect().width();
    const double topHeight = std::max(ru.boundingRect().height(), ki.boundingRect().height());

    QPainterPath word;
    word.addPath(placed(ru, 0, 0));
    word.addPath(placed(ki, ruWidth + kGap, 0));
    word.addPath(placed(mo, (topWidth - mo.boundingRect().width()) / 2, topHeight + kGap));
    return word;
}

}  // namespace

QImage drawWindowIcon(int size)
{
    QImage icon(size, size, QImage::Format_RGB888);
    icon.fill(kGround);

    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPainterPath outline = titleOutline();
    const QRectF bounds = outline.boundingRect();
    const double margin = size / 10.0;
    const double fit = (size - 2 * margin) / std::max(bounds.width(), bounds.height());
    painter.translate(size / 2.0, size / 2.0);
    painter.scale(fit, fit);
    painter.translate(-bounds.center());

    // The face's strokes are fine; small icons get them thickened by up to
    // two pixels so they do not fade into the ground.
    QPen pen(kInk, std::min(size / 32.0, 2.0) / fit);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(kInk);
    painter.drawPath(outline);
    return icon;
}

}  // namespace rukimo
