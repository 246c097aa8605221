#include "window/fonts.h"

#include <QStringList>

namespace rukimo {

void installFontSubstitutions()
{
    QFont::insertSubstitutions(QString::fromUtf8(kControlFamily),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                                QStringLiteral("Takao PGothic")});
}

QFont qtFont(const FontSpec& wanted)
{
    QFont font(QString::fromUtf8(kControlFamily));
    // Pixels, not points: a point size would grow with the screen's DPI while the controls keep
    // their pixel geometry.
    font.setPixelSize(wanted.pixelSize);
    font.setBold(wanted.bold);
    font.setItalic(wanted.italic);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace rukimo
