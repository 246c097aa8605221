#include "assets/emoji_picture.h"

#include <QPainter>

#include <algorithm>
#include <stdexcept>

#include "assets/font_check.h"

namespace rukimo {

namespace {

// Noto Color Emoji holds bitmaps at this one size (136 × 128 pixels); asking
// for it keeps FreeType from resampling before our single smooth scaling.
constexpr int kNativeEmojiPixels = 109;

// The share of the frame the subject may take, as the player sees it.
constexpr double kFillHeight = 0.88;
constexpr double kFillWidth = 0.92;

// The glyph alone, at its native size, cropped to its visible pixels.
QImage renderGlyph(char32_t emoji)
{
    const QString text = QString::fromUcs4(&emoji, 1);
    const QFont font = requireFont(QStringLiteral("Noto Color Emoji"), kNativeEmojiPixels, text);

    QImage glyph(2 * kNativeEmojiPixels, 2 * kNativeEmojiPixels, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        QPainter painter(&glyph);
        painter.setFont(font);
        painter.drawText(glyph.rect(), Qt::AlignCenter, text);
    }

    QRect visible;
    bool coloured = false;
    for (int y = 0; y < glyph.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(glyph.constScanLine(y));
        for (int x = 0; x < glyph.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            visible |= QRect(x, y, 1, 1);
            coloured = coloured || QColor::fromRgba(line[x]).hsvSaturation() > 64;
        }
    }
    if (!coloured)
        throw std::runtime_error("emoji U+" + QString::number(emoji, 16).toUpper().toStdString() +
                                 " came out without colour");
    return glyph.copy(visible);
}

}  // namespace

QImage drawEmojiPicture(const PictureEntry& entry, int scale)
{
    const QImage glyph = renderGlyph(entry.emoji);

    // The subject's size as seen in the frame, natural proportions kept.
    const double fit = std::min(kFillHeight * kFrameHeight / glyph.height(),
                                kFillWidth * kFrameWidth / glyph.width());
    const double seenWidth = glyph.width() * fit;
    const double seenHeight = glyph.height() * fit;

    // The same subject on the canvas, pre-squeezed against the stretch.
    const QSize canvas = entry.canvas * scale;
    const QSize drawn(qRound(seenWidth * canvas.width() / kFrameWidth),
                      qRound(seenHeight * canvas.height() / kFrameHeight));
    const QImage subject = glyph.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QImage picture(canvas, QImage::Format_ARGB32_Premultiplied);
    picture.fill(entry.ground);
    {
        QPainter painter(&picture);
        painter.drawImage((canvas.width() - drawn.width()) / 2, (canvas.height() - drawn.height()) / 2, subject);
    }
    if (entry.ground.alpha() == 255)
        return picture.convertToFormat(QImage::Format_RGB888);
    return picture;
}

}  // namespace rukimo
