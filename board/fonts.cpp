#include "board/fonts.h"

#include <QStringList>

namespace rukimo {

void installFontSubstitutions()
{
    QFont::insertSubstitutions(QString::fromUtf8(kControlFamily),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
                                QStringLiteral("Takao PGothic")});
}

QFont qtFont(const FontSpec& spec)
{
    QFont font(QString::fromUtf8(kControlFamily));
    // Pixels, unlike points, do not vary with the screen's DPI.
    font.setPixelSize(spec.pixelSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace rukimo
