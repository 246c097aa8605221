/*
 * Turns Qt's silent font substitution into an exception, checking first the matched family and
 * then the glyph of each character.
 */
#include "assets/font_check.h"

#include <QFontInfo>
#include <QRawFont>

#include <stdexcept>

namespace rukimo {

QFont requireFont(const QString& family, int pixelSize, const QString& text)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);

    // QFont keeps the requested name whatever gets matched; QFontInfo reports the family really in
    // use.
    const QString found = QFontInfo(font).family();
    if (found.compare(family, Qt::CaseInsensitive) != 0)
        throw std::runtime_error("font family \"" + family.toStdString() + "\" is not installed (got \"" +
                                 found.toStdString() + "\")");

    const QRawFont raw = QRawFont::fromFont(font);
    // Goes by code points, not UTF-16 units, so U+1F366 is looked up whole.
    for (const char32_t c : text.toUcs4()) {
        if (!raw.supportsCharacter(c))
            throw std::runtime_error("font family \"" + family.toStdString() + "\" has no glyph for U+" +
                                     QString::number(c, 16).toUpper().toStdString());
    }
    return font;
}

}  // namespace rukimo
