/*
 * Paints the banner back to front: gradient, foot rule, title at the left, two credit lines at the
 * right. Positions are written for the 1x size and multiplied by the scale, so a larger banner is
 * redrawn sharp, not enlarged. Either font check can throw, and then no image is returned.
 */
#include "assets/credit_banner.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "assets/font_check.h"

namespace rukimo {

namespace {

const QString kFamily = QStringLiteral("IPAPGothic");
const QString kTitle = QStringLiteral("ルキモ");
const QString kCreditYear = QStringLiteral("© 2026");
const QString kCreditTeam = QStringLiteral("ルキモ開発チーム");

}  // namespace

QImage drawCreditBanner(int scale)
{
    const double s = scale;
    QImage banner(kBannerWidth * scale, kBannerHeight * scale, QImage::Format_RGB32);
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient ground(0, 0, 0, banner.height());
    ground.setColorAt(0.0, QColor(46, 52, 96));
    ground.setColorAt(1.0, QColor(28, 31, 62));
    // The new image starts uninitialised, so this fill must cover all of it.
    painter.fillRect(banner.rect(), ground);

    // A thin gold rule along the foot ties the two halves together.
    painter.fillRect(QRectF(0, banner.height() - 2 * s, banner.width(), 2 * s), QColor(214, 170, 84));

    const QFont titleFont = requireFont(kFamily, 24 * scale, kTitle);
    painter.setFont(titleFont);
    painter.setPen(QColor(255, 232, 176));
    painter.drawText(QRectF(7 * s, 0, 80 * s, 31 * s), Qt::AlignLeft | Qt::AlignVCenter, kTitle);

    const QFont creditFont = requireFont(kFamily, 9 * scale, kCreditYear + kCreditTeam);
    painter.setFont(creditFont);
    painter.setPen(QColor(208, 214, 238));
    // At 1x this spans x 80 to 164 and y 4 to 28, leaving 3 units above the rule, which starts at
    // 31.
    const QRectF creditArea(80 * s, 4 * s, 84 * s, 24 * s);
    painter.drawText(creditArea, Qt::AlignRight | Qt::AlignTop, kCreditYear);
    painter.drawText(creditArea, Qt::AlignRight | Qt::AlignBottom, kCreditTeam);
    painter.end();

    return banner.convertToFormat(QImage::Format_RGB888);
}

}  // namespace rukimo
