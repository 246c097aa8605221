#include <QTest>

#include "core/game.h"
#include "core/layout.h"
#include "support/fake_platform.h"

using namespace rukimo;
using namespace rukimo::testing;

// Needed before Role can be a column of test data.
Q_DECLARE_METATYPE(Role)

class AutoSizeTest : public QObject {
    Q_OBJECT
private slots:
    void autoSizedLabelsTakeTheirCaptionsSizeAtLoad();
    void aLabelGrowsRightUntilItWouldPassTheRightEdgeThenLeftFromIt_data();
    void aLabelGrowsRightUntilItWouldPassTheRightEdgeThenLeftFromIt();
};

void AutoSizeTest::autoSizedLabelsTakeTheirCaptionsSizeAtLoad()
{
    TestGame t;  // loaded, with the stand-in font of 10 px a code point, 20 px high
    const Controls& c = t.controls();
    QCOMPARE(QSize(c.lblLevel.width, c.lblLevel.height), QSize(20, 20));    // "初級"
    QCOMPARE(QSize(c.lblScore.width, c.lblScore.height), QSize(40, 20));    // " 0  "
    QCOMPARE(QSize(c.lblSeikai.width, c.lblSeikai.height), QSize(20, 20));  // "正解"
    QCOMPARE(QPointF(c.lblLevel.left, c.lblLevel.top), QPointF(274, 80));
    QCOMPARE(QPointF(c.lblScore.left, c.lblScore.top), QPointF(571, 32));
    QCOMPARE(QPointF(c.lblSeikai.left, c.lblSeikai.top), QPointF(544, 8));
}

void AutoSizeTest::aLabelGrowsRightUntilItWouldPassTheRightEdgeThenLeftFromIt_data()
{
    QTest::addColumn<Role>("label");
    QTest::addColumn<int>("pixelsPerCodePoint");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<float>("left");
    QTest::addColumn<int>("width");
    const auto row = [](const char* name, Role label, int pixels, const char* before, const char* caption, float left,
                        int width) {
        QTest::newRow(name) << label << pixels << QString::fromUtf8(before) << QString::fromUtf8(caption) << left
                            << width;
    };
    row("short score", Role::LblScore, 10, "", "0 ", 571, 20);
    row("score ending at the right edge", Role::LblScore, 10, "", " 3/ 3 ", 571, 60);
    // The right edge lies at 631, so a label starting at 571 has 60 px. Six code points of 11 px
    // need 66, and the label therefore starts at 631 - 66 = 565.
    row("score one pixel past it", Role::LblScore, 11, "", " 3/ 3 ", 565, 66);
    row("score of twelve", Role::LblScore, 10, "", " 12/ 12 ", 551, 80);
    // The first caption pushes the label left to 551. The short one must bring it back to 571, so
    // the position has to be worked out from the design place and not from the last one.
    row("the next deal's score back at its own edge", Role::LblScore, 10, " 12/ 12 ", "0 ", 571, 20);
    row("level name over answer cell 0", Role::LblLevel, 32, "", "最上級", 274, 96);
    // Three code points of 150 px make 450, more than the 357 px between 274 and the edge.
    row("level name that would pass the right edge", Role::LblLevel, 150, "", "最上級", 181, 450);
    row("heading", Role::LblSeikai, 50, "", "正解", 531, 100);
}

void AutoSizeTest::aLabelGrowsRightUntilItWouldPassTheRightEdgeThenLeftFromIt()
{
    QFETCH(Role, label);
    QFETCH(int, pixelsPerCodePoint);
    QFETCH(QString, before);
    QFETCH(QString, caption);
    QFETCH(float, left);
    QFETCH(int, width);
    TestGame t;
    // The game has already loaded at 10 px, so this width counts for the captions set below.
    t.platform.pixelsPerCodePoint = pixelsPerCodePoint;
    // An empty text means that the label still has its caption from loading.
    if (!before.isEmpty())
        setCaption(t.game, {label}, before.toStdString());
    const Control& c = control(t.form(), {label});
    const float top = c.top;
    setCaption(t.game, {label}, caption.toStdString());
    QCOMPARE(c.left, left);
    QCOMPARE(c.width, width);
    QCOMPARE(c.top, top);
    QVERIFY(c.left + static_cast<float>(c.width) <= static_cast<float>(kClientWidth));
}

QTEST_APPLESS_MAIN(AutoSizeTest)
#include "auto_size_test.moc"
