#include <QTest>
#include <set>

#include "core/challenge.h"
#include "core/deal.h"
#include "core/handlers.h"
#include "core/layout.h"
#include "core/messages.h"
#include "support/fake_platform.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// The answer cell under which a slot label lies, or -1.
int answerCellOfLabel(const Control& label)
{
    // The match is exact in both coordinates, so a label off by any amount gives -1. Callers must
    // check the range before a test such as "not cell 0", which -1 would pass.
    for (int cell = 0; cell < kPictures; ++cell) {
        if (label.left == designSlotX(cell) && label.top == designCellY(cell) + kLabelDrop)
            return cell;
    }
    return -1;
}

int homeCellOf(const Control& panel)
{
    for (int cell = 0; cell < kPictures; ++cell) {
        if (panel.left == designHomeX(cell) && panel.top == designCellY(cell))
            return cell;
    }
    return -1;
}

// Level 1 with pictures 3, 5 and 9 memorised at cells 0, 2 and 1; false
// when the deal put them elsewhere.
bool dealThreeFiveNine(TestGame& t)
{
    t.finishTitle();
    // One draw per picture, in picture order and out of 12: entry 3 is 0, entry 5 is 2 and entry 9
    // is 1, which gives the cells checked below. The values are all different, so no picture asks
    // for a cell already given.
    for (int cell : {3, 4, 5, 0, 6, 2, 7, 8, 9, 1, 10, 11})
        t.random.push(cell, 12);
    cmndStartClick(t.game);
    return t.state().pictureCell[3] == 0 && t.state().pictureCell[5] == 2 && t.state().pictureCell[9] == 1;
}

// dragEnabled turns on with the shuffle, whether a click or the last tick caused it.
bool challengeRan(TestGame& t)
{
    return t.state().dragEnabled;
}

bool namesShown(TestGame& t)
{
    for (int i = 0; i < kPictures; ++i) {
        if (inPlay(t.state(), i) && !t.controls().lbl1[static_cast<std::size_t>(i)].shown)
            return false;
    }
    return true;
}

}  // namespace

class ChallengeTest : public QObject {
    Q_OBJECT
private slots:
    void cellZeroGoesToTheLowestPictureInPlayNotMemorisedThere();
    void drawsOfTakenCellsAreRepeated();
    void everyShuffleKeepsItsGuarantees_data();
    void everyShuffleKeepsItsGuarantees();
    void countdownRunsTheChallengeOnTheLimitTick_data();
    void countdownRunsTheChallengeOnTheLimitTick();
    void aClickEndsTheCountdownForGood();
    void withoutATimeLimitOnlyAClickEndsMemorising_data();
    void withoutATimeLimitOnlyAClickEndsMemorising();
    void aHeldCountdownCountsNothingUntilReleased();
};

void ChallengeTest::cellZeroGoesToTheLowestPictureInPlayNotMemorisedThere()
{
    TestGame t;
    QVERIFY(dealThreeFiveNine(t));
    // A queued pair is a value and its range: with cells 1 and 2 to choose from, draw n out of 2
    // means cell n + 1. Picture 5 uses no draw, because 3 was memorised at cell 0 and 5 is the
    // next lowest in play. Names are drawn first, then panels, each in picture order.
    t.random.push(1, 2);  // name of picture 3 under answer cell 2
    t.random.push(0, 2);  // name of picture 9 under answer cell 1
    t.random.push(0, 2);  // panel 3 to home cell 1
    t.random.push(1, 2);  // panel 9 to home cell 2
    const std::string nameOf5 = t.controls().lbl1[5].caption;
    cmndCharengeClick(t.game);
    QVERIFY(t.random.exhausted());

    const Controls& c = t.controls();
    QCOMPARE(answerCellOfLabel(c.lbl2[5]), 0);
    QCOMPARE(answerCellOfLabel(c.lbl2[3]), 2);
    QCOMPARE(answerCellOfLabel(c.lbl2[9]), 1);
    QCOMPARE(c.lbl2[5].caption, nameOf5);
    QCOMPARE(homeCellOf(c.img1[5]), 0);
    QCOMPARE(homeCellOf(c.img1[3]), 1);
    QCOMPARE(homeCellOf(c.img1[9]), 2);
    // shuffledCell holds the home cell of the panel, not the answer cell of the name: picture 3
    // has 1 here while its name lies under 2.
    QCOMPARE(t.state().shuffledCell[5], 0);
    QCOMPARE(t.state().shuffledCell[3], 1);
    QCOMPARE(t.state().shuffledCell[9], 2);
}

void ChallengeTest::drawsOfTakenCellsAreRepeated()
{
    TestGame t;
    QVERIFY(dealThreeFiveNine(t));
    t.random.push(0, 2);  // picture 3's name: cell 1
    t.random.push(0, 2);  // picture 9's name: cell 1 again, taken
    t.random.push(1, 2);  // cell 2
    t.random.push(1, 2);  // panel 3: home cell 2
    t.random.push(1, 2);  // panel 9: taken
    t.random.push(1, 2);  // taken
    t.random.push(0, 2);  // home cell 1: picture 9 back on its memorised cell
    cmndCharengeClick(t.game);
    // The names use three draws (cells 1, 1, 2) and the panels four (2, 2, 2, 1). An empty queue
    // shows that a taken cell leads to a new draw and not to the next free cell.
    QVERIFY(t.random.exhausted());
    QCOMPARE(answerCellOfLabel(t.controls().lbl2[9]), 2);
    QCOMPARE(homeCellOf(t.controls().img1[9]), 1);
    QCOMPARE(t.state().shuffledCell[9], 1);
}

void ChallengeTest::everyShuffleKeepsItsGuarantees_data()
{
    QTest::addColumn<int>("level");
    for (int level = 1; level <= 4; ++level)
        QTest::addRow("level %d", level) << level;
}

void ChallengeTest::everyShuffleKeepsItsGuarantees()
{
    QFETCH(int, level);
    for (int board = 0; board < 300; ++board) {
        TestGame t;
        startLevel(t, static_cast<Int16>(level));
        // A copy from before the shuffle; s and c below are references and show the form after it.
        const Form before = t.form();
        const Form1State& s = t.state();
        const Controls& c = t.controls();
        cmndCharengeClick(t.game);
        const QByteArray where = QByteArray("board ") + QByteArray::number(board);

        std::set<int> answerCells, homeCells;
        int memorisedAtZero = -1;
        for (std::size_t i = 0; i < kPictures; ++i) {
            if (before.state.pictureCell[i] == 0)
                memorisedAtZero = static_cast<int>(i);
            // Answer copies, slots and panel labels never move.
            QCOMPARE(c.img1[i + kPictures].left, before.controls.img1[i + kPictures].left);
            QCOMPARE(c.img1[i + kPictures].top, before.controls.img1[i + kPictures].top);
            QVERIFY(!c.img1[i + kPictures].shown);
            QCOMPARE(c.img2[i].left, before.controls.img2[i].left);
            QCOMPARE(c.img2[i].top, before.controls.img2[i].top);
            QCOMPARE(c.lbl1[i].left, before.controls.lbl1[i].left);
            QCOMPARE(c.lbl1[i].top, before.controls.lbl1[i].top);
            QVERIFY(!c.lbl1[i].shown);
            QCOMPARE(c.lbl2[i].caption, before.controls.lbl1[i].caption);

            // Pictures out of play must stay hidden where they were, and must not reach the two
            // sets, whose sizes are counted against the cells in play.
            if (!inPlay(s, static_cast<int>(i))) {
                QCOMPARE(c.img1[i].left, before.controls.img1[i].left);
                QCOMPARE(c.img1[i].top, before.controls.img1[i].top);
                QCOMPARE(c.lbl2[i].left, before.controls.lbl2[i].left);
                QCOMPARE(c.lbl2[i].top, before.controls.lbl2[i].top);
                QVERIFY(!c.img1[i].shown && !c.lbl2[i].shown && !c.img2[i].shown);
                continue;
            }
            const int answerCell = answerCellOfLabel(c.lbl2[i]);
            const int homeCell = homeCellOf(c.img1[i]);
            QVERIFY2(answerCell >= 0 && answerCell <= s.lastCell, where);
            QVERIFY2(homeCell >= 0 && homeCell <= s.lastCell, where);
            QCOMPARE(homeCell, static_cast<int>(s.shuffledCell[i]));
            answerCells.insert(answerCell);
            homeCells.insert(homeCell);
        }
        // As each cell lies in 0 to lastCell, lastCell + 1 different values mean that no cell was
        // used twice or left out: at lastCell 2 the set must be {0, 1, 2}.
        QCOMPARE(static_cast<int>(answerCells.size()), s.lastCell + 1);
        QCOMPARE(static_cast<int>(homeCells.size()), s.lastCell + 1);

        // Cell 0 always changes, and its panel belongs above the name under answer cell 0.
        const auto zero = static_cast<std::size_t>(memorisedAtZero);
        QVERIFY2(answerCellOfLabel(c.lbl2[zero]) != 0, where);
        QVERIFY2(s.shuffledCell[zero] != 0, where);
        for (std::size_t i = 0; i < kPictures; ++i) {
            if (inPlay(s, static_cast<int>(i)) && s.shuffledCell[i] == 0)
                QVERIFY2(answerCellOfLabel(c.lbl2[i]) == 0, where);
        }

        QVERIFY(s.dragEnabled);
        QVERIFY(!c.cmndCharenge.enabled);
        QVERIFY(!c.cmndKaito.enabled);
        // The form's flag and the platform's timer are checked apart, because one could stop
        // without the other.
        QVERIFY(!t.form().timerRunning);
        QVERIFY(!t.platform.timerRunning);
        QCOMPARE(s.tickCount, 0);
        QCOMPARE(c.lblMsg.caption, std::string(MsgPlacePanels));
    }
}

void ChallengeTest::countdownRunsTheChallengeOnTheLimitTick_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("limit");
    QTest::newRow("beginner") << 1 << 5;
    QTest::newRow("intermediate") << 2 << 20;
    QTest::newRow("advanced") << 3 << 30;
    QTest::newRow("top") << 4 << 45;
}

void ChallengeTest::countdownRunsTheChallengeOnTheLimitTick()
{
    QFETCH(int, level);
    QFETCH(int, limit);
    TestGame t;
    startLevel(t, static_cast<Int16>(level));
    // One tick short of the limit nothing may have happened yet: at level 1 four ticks leave the
    // names on show, and the fifth shuffles and sets tickCount back to 0.
    t.ticks(limit - 1);
    QVERIFY(!challengeRan(t));
    QCOMPARE(t.state().tickCount, limit - 1);
    QVERIFY(namesShown(t));
    t.ticks(1);
    QVERIFY(challengeRan(t));
    QCOMPARE(t.state().tickCount, 0);
    QVERIFY(!t.platform.timerRunning);
}

void ChallengeTest::aClickEndsTheCountdownForGood()
{
    TestGame t;
    startLevel(t, 2);
    t.ticks(3);
    cmndCharengeClick(t.game);
    QVERIFY(challengeRan(t));
    QCOMPARE(t.state().tickCount, 0);
    const Form after = t.form();
    // A tick already on its way when the timer stopped must not shuffle again.
    t.ticks(40);
    // Forty ticks are twice the limit of 20 at level 2, so a countdown still alive would have
    // shuffled again by now.
    for (std::size_t i = 0; i < kPictures; ++i) {
        QCOMPARE(t.controls().img1[i].left, after.controls.img1[i].left);
        QCOMPARE(t.controls().lbl2[i].left, after.controls.lbl2[i].left);
    }
    QCOMPARE(t.state().tickCount, 0);
    cmndCharengeClick(t.game);
    QCOMPARE(t.state().shuffledCell, after.state.shuffledCell);
}

void ChallengeTest::withoutATimeLimitOnlyAClickEndsMemorising_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("resumed");  // dealt by the title's end rather than by Start
    QTest::newRow("beginner") << 1 << false;
    QTest::newRow("intermediate") << 2 << false;
    QTest::newRow("top") << 4 << false;
    QTest::newRow("advanced, resumed at start-up") << 3 << true;
}

void ChallengeTest::withoutATimeLimitOnlyAClickEndsMemorising()
{
    QFETCH(int, level);
    QFETCH(bool, resumed);
    TestGame t("/game/", PlaySettings{.memoriseTimeLimit = false});
    if (resumed) {
        t.progress.stored = static_cast<Int16>(level);
        t.platform.resumeAnswer = true;
        t.finishTitle();
        QCOMPARE(t.state().level, level);
    } else {
        startLevel(t, static_cast<Int16>(level));
    }
    QVERIFY(!t.platform.timerRunning);
    // Ticks that would reach the limit many times over, had the timer run.
    t.ticks(10 * memoriseLimit(static_cast<Int16>(level)));
    QVERIFY(!challengeRan(t));
    QVERIFY(namesShown(t));
    QCOMPARE(t.state().tickCount, 0);
    QCOMPARE(t.controls().lblMsg.caption, std::string(MsgMemorize));
    QVERIFY(pressable(t.controls().cmndCharenge));

    cmndCharengeClick(t.game);
    QVERIFY(challengeRan(t));
    QCOMPARE(t.controls().lblMsg.caption, std::string(MsgPlacePanels));
    QVERIFY(!t.platform.timerRunning);
}

void ChallengeTest::aHeldCountdownCountsNothingUntilReleased()
{
    TestGame t;
    startLevel(t, 1);
    t.ticks(2);
    {
        // The hold lasts as long as this block. Ten ticks are twice the level 1 limit, yet the
        // count stays at 2; after release two more make 4, and the next makes 5 and runs the
        // challenge.
        const CountdownHold hold(t.game);
        t.ticks(10);
        QCOMPARE(t.state().tickCount, 2);
        QVERIFY(!challengeRan(t));
    }
    t.ticks(2);
    QVERIFY(!challengeRan(t));
    t.ticks(1);
    QVERIFY(challengeRan(t));
}

QTEST_APPLESS_MAIN(ChallengeTest)
#include "challenge_test.moc"
