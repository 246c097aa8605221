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
QPainterPath wordOutline(const QRawFont& raw, const QList<quint32>& glyphs)
{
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

// Below this size three glyphs in a square blur into a smudge; the small
// icons carry the word's first letter ル alone, as large as the square allows.
constexpr int kSmallestWordIcon = 32;

QPainterPath titleOutline(int size)
{
    const QRawFont raw = QRawFont::fromFont(requireFont(kFamily, kOutlinePixels, kTitle));
    const QList<quint32> glyphs = raw.glyphIndexesForString(kTitle);
    if (size < kSmallestWordIcon)
        return placed(raw.pathForGlyph(glyphs.at(0)), 0, 0);
    return wordOutline(raw, glyphs);
}

// Centres the outline in a square of `size` with a tenth of it as margin;
// a small icon keeps a margin of one pixel, so the letter takes every other.
QTransform fitted(const QPainterPath& outline, int size)
{
    const QRectF bounds = outline.boundingRect();
    const double margin = size < kSmallestWordIcon ? 1.0 : size / 10.0;
    const double fit = (size - 2 * margin) / std::max(bounds.width(), bounds.height());
    QTransform transform;
    transform.translate(size / 2.0, size / 2.0);
    transform.scale(fit, fit);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform;
}

// The face's strokes are fine; icons get them thickened by up to two pixels
// so they do not fade into the ground, the small ones by a whole pixel, which
// is what keeps a stroke dark on a grid of 16 pixels.
double strokePixels(int size)
{
    if (size < kSmallestWordIcon)
        return 1.0;
    return std::min(size / 32.0, 2.0);
}

QString svgNumber(double value)
{
    return QString::number(value, 'f', 2);
}

QString svgColour(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

}  // namespace

QImage drawWindowIcon(int size)
{
    QImage icon(size, size, QImage::Format_RGB888);
    icon.fill(kGround);

    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPainterPath outline = titleOutline(size);
    const QTransform transform = fitted(outline, size);
    painter.setTransform(transform);

    QPen pen(kInk, strokePixels(size) / transform.m11());
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(kInk);
    painter.drawPath(outline);
    return icon;
}

QByteArray windowIconSvg()
{
    // Drawn as the 128-pixel icon is, at twice its size.
    constexpr int kSize = 256;
    const QPainterPath outline = titleOutline(kSize);
    const QPainterPath placed = fitted(outline, kSize).map(outline);

    QString data;
    for (int i = 0; i < placed.elementCount(); ++i) {
        const QPainterPath::Element e = placed.elementAt(i);
        const QString point = svgNumber(e.x) + QLatin1Char(' ') + svgNumber(e.y);
        if (e.isMoveTo())
            data += QStringLiteral("M ") + point + QLatin1Char(' ');
        else if (e.isLineTo())
            data += QStringLiteral("L ") + point + QLatin1Char(' ');
        else if (e.isCurveTo())
            data += QStringLiteral("C ") + point + QLatin1Char(' ');
        else
            data += point + QLatin1Char(' ');
    }
    const QString fillRule = outline.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero")
                                                                   : QStringLiteral("evenodd");
    const QString stroke = svgNumber(strokePixels(128) * kSize / 128);
    const QString size = QString::number(kSize);
    const QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!-- Drawn by rukimo_make_assets from the outlines of the window icon. -->\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
                       "  <title>%2</title>\n"
                       "  <rect width=\"%1\" height=\"%1\" fill=\"%3\"/>\n"
                       "  <path fill=\"%4\" fill-rule=\"%5\" stroke=\"%4\" stroke-width=\"%6\" "
                       "stroke-linejoin=\"round\" stroke-linecap=\"round\" d=\"%7\"/>\n"
                       "</svg>\n")
            .arg(size, kTitle, svgColour(kGround), svgColour(kInk), fillRule, stroke, data.trimmed());
    return svg.toUtf8();
}

}  // namespace rukimo
