/*
 * Deals boards and checks what the deal leaves in the form state and the controls. One data-driven
 * test deals 300 boards at each level from 1 to 4 and checks rules that must hold whatever is
 * drawn. Two tests push exact draws into t.random, so the outcome is known beforehand; a deal
 * takes the draws for the twelve cells first and those for the names after them. The remaining
 * tests alter the state or the controls by hand and deal again to see what is kept and what is
 * reset. Every board gets its own TestGame, so nothing carries over.
 */
#include <QTest>
#include <set>

#include "core/deal.h"
#include "core/handlers.h"
#include "core/layout.h"
#include "core/level_table.h"
#include "core/messages.h"
#include "support/fake_platform.h"
#include "support/text.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// Draws that put picture i on cell i, then the given names for the panels.
void scriptIdentityCells(TestGame& t)
{
    // The twelve values differ, so none is refused as taken and the deal uses exactly these twelve
    // draws for the cells. The second argument is the range of the draw; the value lies below it.
    for (int i = 0; i < kPictures; ++i)
        t.random.push(i, 12);
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. A test renamed without its _data partner loses its rows.
class DealTest : public QObject {
    Q_OBJECT
private slots:
    void everyDealKeepsItsGuarantees_data();
    void everyDealKeepsItsGuarantees();
    void panelZeroNeverKeepsTheFirstNameButLaterPanelsMay();
    void takenCellsAndNamesAreDrawnAgain();
    void aLevelWithoutARowKeepsLastCellAndShowsNoLevelName();
    void aDealAfterGameClearUndoesItsLook();
    void aDealAfterAnAnswerCheckTurnsLabelsGreenAndHidesCopies();
};

void DealTest::everyDealKeepsItsGuarantees_data()
{
    QTest::addColumn<int>("level");
    for (int level = 1; level <= 4; ++level)
        QTest::addRow("level %d", level) << level;
}

void DealTest::everyDealKeepsItsGuarantees()
{
    QFETCH(int, level);
    // The expected value comes from the level's row in the table. The pointer is dereferenced
    // unchecked, which holds for levels 1 to 4.
    const int lastCell = LevelTable(static_cast<Int16>(level))->lastCell;
    for (int board = 0; board < 300; ++board) {
        TestGame t;
        startLevel(t, static_cast<Int16>(level));
        const Form1State& s = t.state();
        const Controls& c = t.controls();
        const QByteArray where = QByteArray("board ") + QByteArray::number(board);

        QCOMPARE(s.lastCell, lastCell);
        // Twelve different integers with smallest 0 and largest 11 can only be 0 to 11, so these
        // checks together prove that each cell holds exactly one picture.
        std::set<int> cells(s.pictureCell.begin(), s.pictureCell.end());
        QCOMPARE(static_cast<int>(cells.size()), kPictures);
        QCOMPARE(*cells.begin(), 0);
        QCOMPARE(*cells.rbegin(), 11);

        std::set<std::string> names;
        int shown = 0;
        for (int i = 0; i < kPictures; ++i) {
            const auto u = static_cast<std::size_t>(i);
            const int cell = s.pictureCell[u];
            // Cells count from 0, so a picture is in play when its cell is at most lastCell.
            // Pictures beyond that are hidden but still get positions and names, which is why the
            // checks below cover all twelve.
            const bool playing = cell <= lastCell;
            shown += playing;
            QVERIFY2(c.img1[u].shown == playing && c.img2[u].shown == playing, where);
            QVERIFY2(c.lbl1[u].shown == playing && c.lbl2[u].shown == playing, where);
            // The second half of img1, from index kPictures on, holds the copies that an answer
            // check shows. A deal hides them yet already puts them on the home cell of their
            // picture.
            QVERIFY2(!c.img1[u + kPictures].shown, where);
            QCOMPARE(c.img1[u].left, designHomeX(cell));
            QCOMPARE(c.img1[u].top, designCellY(cell));
            QCOMPARE(c.img1[u + kPictures].left, designHomeX(cell));
            QCOMPARE(c.img1[u + kPictures].top, designCellY(cell));
            QCOMPARE(c.img2[u].left, designSlotX(cell));
            QCOMPARE(c.img2[u].top, designCellY(cell));
            QCOMPARE(c.lbl1[u].left, designHomeX(cell));
            QCOMPARE(c.lbl1[u].top, designCellY(cell) + kLabelDrop);
            QCOMPARE(c.lbl2[u].left, designSlotX(cell));
            QCOMPARE(c.lbl2[u].top, designCellY(cell) + kLabelDrop);
            QVERIFY(c.lbl2[u].caption.empty());
            QVERIFY(c.lbl2[u].background == kSlotGreen);
            names.insert(c.lbl1[u].caption);
        }
        // With lastCell 2, for example, cells 0, 1 and 2 are in play and three panels are shown.
        QCOMPARE(shown, lastCell + 1);
        QCOMPARE(static_cast<int>(names.size()), kPictures);
        QVERIFY(names == std::set<std::string>(kNames.begin(), kNames.end()));
        QVERIFY2(c.lbl1[0].caption != "コーヒー", where);

        QVERIFY(!c.cmndStart.enabled);
        QVERIFY(c.cmndCharenge.enabled);
        QVERIFY(!c.cmndKaito.enabled);
        QCOMPARE(s.placedCount, 0);
        QCOMPARE(s.score, 0);
        QCOMPARE(s.tickCount, 0);
        QVERIFY(!s.dragEnabled);
        QCOMPARE(text(c.lblScore.caption), QStringLiteral("0 "));
        QCOMPARE(text(c.lblLevel.caption), text(LevelTable(static_cast<Int16>(level))->name));
        QCOMPARE(text(c.lblMsg.caption), text(MsgMemorize));
        QCOMPARE(text(c.cmndStart.caption), QStringLiteral("スタート"));
        // The running timer is recorded both in the form and in the platform, and the two must
        // agree.
        QVERIFY(t.form().timerRunning);
        QVERIFY(t.platform.timerRunning);
    }
}

void DealTest::panelZeroNeverKeepsTheFirstNameButLaterPanelsMay()
{
    TestGame t;
    t.finishTitle();
    scriptIdentityCells(t);
    t.random.push(0, 12);   // panel 0 draws "コーヒー": refused
    t.random.push(11, 12);  // then "ライオン"
    t.random.push(11, 12);  // panel 1 draws the taken "ライオン": refused
    t.random.push(0, 12);   // then "コーヒー", which any later panel may take
    // Panels 2 to 11 take names 1 to 10 in order, so panel 11 ends with name 10, "ペンギン".
    for (int m = 1; m <= 10; ++m)
        t.random.push(m, 12);
    cmndStartClick(t.game);
    // The script holds 26 draws: 12 cells, 2 refused names and 12 accepted ones. Had a refused
    // name been accepted, some draws would be left over.
    QVERIFY(t.random.exhausted());
    QCOMPARE(text(t.controls().lbl1[0].caption), QStringLiteral("ライオン"));
    QCOMPARE(text(t.controls().lbl1[1].caption), QStringLiteral("コーヒー"));
    QCOMPARE(text(t.controls().lbl1[11].caption), QStringLiteral("ペンギン"));
}

void DealTest::takenCellsAndNamesAreDrawnAgain()
{
    TestGame t;
    t.finishTitle();
    t.random.push(4, 12);  // picture 0 on cell 4
    t.random.push(4, 12);  // picture 1: cell 4 is taken
    t.random.push(4, 12);  // and again
    t.random.push(0, 12);  // then cell 0
    // These ten cells go to pictures 2 to 11 in order. Picture 4 gets cell 3 and picture 5 gets
    // cell 5, since 4 is gone; picture 11 gets cell 11.
    for (int cell : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11})
        t.random.push(cell, 12);
    cmndStartClick(t.game);
    QCOMPARE(t.state().pictureCell[0], 4);
    QCOMPARE(t.state().pictureCell[1], 0);
    QCOMPARE(t.state().pictureCell[11], 11);
    // Picture 1 ended on cell 0, whose home position is (16, 72).
    QCOMPARE(t.controls().img1[1].left, 16.0f);
    QCOMPARE(t.controls().img1[1].top, 72.0f);
}

void DealTest::aLevelWithoutARowKeepsLastCellAndShowsNoLevelName()
{
    TestGame t;
    startLevel(t, 2);
    t.state().level = 5;
    deal(t.game);
    // This 5 is the lastCell of level 2, left from the first deal. That it equals the level number
    // set above is a coincidence.
    QCOMPARE(t.state().lastCell, 5);
    QVERIFY(t.controls().lblLevel.caption.empty());
}

void DealTest::aDealAfterGameClearUndoesItsLook()
{
    TestGame t;
    startLevel(t, 1);
    Controls& c = t.controls();
    c.cmndStart.caption = "最初から";
    c.lblMsg2.shown = true;
    c.lblMsg.font = {27, true, true};
    // The first deal left Start disabled, so it is enabled again before the second click.
    c.cmndStart.enabled = true;
    cmndStartClick(t.game);
    QCOMPARE(text(c.cmndStart.caption), QStringLiteral("スタート"));
    QVERIFY(!c.lblMsg2.shown);
    // The dirtied font differs from the expected one in its first and third values, so both must
    // be restored for this to pass.
    QVERIFY(c.lblMsg.font == (FontSpec{19, true, false}));
}

void DealTest::aDealAfterAnAnswerCheckTurnsLabelsGreenAndHidesCopies()
{
    TestGame t;
    startLevel(t, 4);
    Controls& c = t.controls();
    for (std::size_t i = 0; i < kPictures; ++i) {
        c.lbl2[i].background = kCorrectYellow;
        c.lbl2[i].caption = "キリン";
        c.img1[i + kPictures].shown = true;
    }
    c.lblScore.caption = " 12/ 12 ";
    t.state().placedCount = 12;
    c.cmndStart.enabled = true;
    cmndStartClick(t.game);
    for (std::size_t i = 0; i < kPictures; ++i) {
        QVERIFY(c.lbl2[i].background == kSlotGreen);
        QVERIFY(c.lbl2[i].caption.empty());
        QVERIFY(!c.img1[i + kPictures].shown);
    }
    QCOMPARE(text(c.lblScore.caption), QStringLiteral("0 "));
    QCOMPARE(t.state().placedCount, 0);
}

// The test class is defined in this .cpp, so its moc output has to be included here, after the
// class. The main made by this macro creates no application object.
QTEST_APPLESS_MAIN(DealTest)
#include "deal_test.moc"
