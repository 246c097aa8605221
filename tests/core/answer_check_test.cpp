#include <QPoint>
#include <QTest>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

#include "core/challenge.h"
#include "core/deal.h"
#include "core/drag_drop.h"
#include "core/handlers.h"
#include "core/layout.h"
#include "core/messages.h"
#include "support/board_reading.h"
#include "support/fake_platform.h"
#include "support/text.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// Cuts the float position down to whole pixels, so that corners can be compared exactly.
QPoint at(const Control& c)
{
    return QPoint(static_cast<int>(c.left), static_cast<int>(c.top));
}

// The backgrounds of a name label: green from the deal on and for a wrong panel, yellow for a
// right one.
constexpr Rgb kGreen{128, 255, 128};
constexpr Rgb kYellow{255, 255, 128};

// For each picture in play, the slot a drag puts it on; -1 for the others.
using SlotPlan = std::array<int, kPictures>;

// Gives the indexes in rising order, which is also the order in which placeAndAnswer drags the
// panels.
std::vector<int> picturesInPlay(const TestGame& t)
{
    std::vector<int> pictures;
    for (int i = 0; i < kPictures; ++i) {
        if (inPlay(t.game.form.state, i))
            pictures.push_back(i);
    }
    return pictures;
}

// The slot in play standing on the answer cell above picture i's slot label.
SlotPlan slotsAboveOwnNames(const TestGame& t)
{
    const Controls& c = t.game.form.controls;
    SlotPlan plan;
    plan.fill(-1);
    // The challenge moves the names, so the right slot has to be looked up from where the label
    // now stands; the picture's own index does not tell it.
    for (const int i : picturesInPlay(t))
        plan[static_cast<std::size_t>(i)] = slotAboveLabel(c, c.lbl2[static_cast<std::size_t>(i)]);
    return plan;
}

// Works on its own copy, so a caller can go on reading the right plan after the swap, as the level
// 4 miss test does.
SlotPlan swapped(SlotPlan plan, int a, int b)
{
    std::swap(plan[static_cast<std::size_t>(a)], plan[static_cast<std::size_t>(b)]);
    return plan;
}

// Picks up every panel in play and drops it on its planned slot, then
// presses Answer. False when a drag did not begin or Answer stayed disabled.
bool placeAndAnswer(TestGame& t, const SlotPlan& plan)
{
    for (const int i : picturesInPlay(t)) {
        const int slot = plan[static_cast<std::size_t>(i)];
        // A -1 in the plan or a refused drag ends the attempt at once, with the remaining panels
        // left at home.
        if (slot < 0 || !img1MouseDown(t.game, i))
            return false;
        img2DragDrop(t.game, slot, i);
    }
    // The handler is called directly, with no button in between to swallow the click, so the
    // enabled flag has to be checked here.
    if (!t.controls().cmndKaito.enabled)
        return false;
    cmndKaitoClick(t.game);
    return true;
}

// A board in the drag phase; the title end's read of the progress file is
// forgotten, so only the answer check's own access shows.
void challengedForgettingTheRead(TestGame& t, int level)
{
    challengedBoard(t, level);
    t.progress.lastPath.clear();
}

// Spells the message out instead of calling the game's own message function, so that a changed
// wording shows up as a failure. The line break is a bare \r, and level and next are the names
// shown to the player.
std::string expectedCleared(const char* level, const char* next)
{
    return std::string("おめでとう！！") + level + "突破！！\r次は" + next + "です。スタートボタンを押して下さい。";
}

// What every game clear leaves, whether or not its 0 could be stored.
void verifyGameClear(const TestGame& t)
{
    // A failed check here leaves this helper, not the test that called it, which goes on with its
    // next line.
    const Controls& c = t.game.form.controls;
    const Form1State& s = t.game.form.state;
    QCOMPARE(bytes(c.lblScore.caption), QByteArray(" 12/ 12 "));
    QCOMPARE(bytes(c.lblMsg.caption), QByteArray("ＧＡＭＥ　ＣＬＥＡＲ！！\rあなたは記憶の天才です！！"));
    QVERIFY(c.lblMsg.font == (FontSpec{27, true, true}));
    QVERIFY(c.lblMsg2.shown);
    QCOMPARE(c.lblMsg2.caption, c.lblMsg.caption);
    QCOMPARE(bytes(c.cmndStart.caption), QByteArray("最初から"));
    QVERIFY(c.cmndStart.enabled);
    QVERIFY(!c.cmndKaito.enabled);
    // The state is already back at the first level for the next deal, while lblLevel below still
    // names the level just cleared.
    QCOMPARE(s.level, 1);
    QCOMPARE(s.savedLevel, 0);
    QCOMPARE(s.score, 0);
    QVERIFY(!s.dragEnabled);
    QCOMPARE(bytes(c.lblLevel.caption), QByteArray("最上級"));
    // This holds after a failed write too, because the path is noted whether or not a value was
    // stored.
    QCOMPARE(t.progress.lastPath, t.game.form.state.appDir + "record.dat");
}

// Accepts hiragana and katakana (U+3040 to U+30FF) and the main block of CJK ideographs (U+4E00 to
// U+9FFF). Full-width Latin letters and the full stop 。 lie outside both ranges.
bool isJapaneseLetter(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF);
}

}  // namespace

class AnswerCheckTest : public QObject {
    Q_OBJECT
private slots:
    void everyPanelRightAtLevelOneClearsItAndShowsTheMemorisedLayout();
    void clearingLevelsOneToThreeNamesBothLevelsAndMovesOn_data();
    void clearingLevelsOneToThreeNamesBothLevelsAndMovesOn();
    void clearingLevelFourIsGameClearAndStoresZero();
    void anyWrongPanelAtLevelFourIsAMissThatWritesNothing_data();
    void anyWrongPanelAtLevelFourIsAMissThatWritesNothing();
    void twoSwappedPanelsAtLevelOneScoreOneOfThree();
    void aPanelOnItsMemorisedSlotButNotAboveItsNameIsWrong_data();
    void aPanelOnItsMemorisedSlotButNotAboveItsNameIsWrong();
    void theNextDealUndoesEveryGameClearChange();
    void aFailedWriteAtGameClearShowsOneJapaneseErrorAfterTheVerdict_data();
    void aFailedWriteAtGameClearShowsOneJapaneseErrorAfterTheVerdict();
};

void AnswerCheckTest::everyPanelRightAtLevelOneClearsItAndShowsTheMemorisedLayout()
{
    TestGame t;
    challengedForgettingTheRead(t, 1);
    const SlotPlan plan = slotsAboveOwnNames(t);
    QVERIFY(placeAndAnswer(t, plan));

    const Controls& c = t.controls();
    const Form1State& s = t.state();
    QCOMPARE(bytes(c.lblScore.caption), QByteArray(" 3/ 3 "));
    QCOMPARE(c.lblMsg.caption, expectedCleared("初級", "中級"));
    QCOMPARE(s.level, 2);
    QCOMPARE(bytes(c.lblLevel.caption), QByteArray("初級"));
    QCOMPARE(s.score, 0);
    QVERIFY(c.cmndStart.enabled);
    QCOMPARE(bytes(c.cmndStart.caption), QByteArray("スタート"));
    QVERIFY(!c.cmndKaito.enabled);
    QVERIFY(!s.dragEnabled);
    QVERIFY(!c.lblMsg2.shown);
    QVERIFY(t.progress.writes.empty());
    QVERIFY(t.platform.errors.empty());

    for (std::size_t i = 0; i < kPictures; ++i) {
        const bool playing = inPlay(s, static_cast<int>(i));
        const auto cell = static_cast<std::size_t>(s.pictureCell[i]);
        const QPoint home(static_cast<int>(s.homeX[cell]), static_cast<int>(s.homeY[cell]));
        QCOMPARE(c.lbl1[i].shown, playing);
        QCOMPARE(c.img1[i + kPictures].shown, playing);
        QCOMPARE(c.img1[i].shown, playing);
        QCOMPARE(c.img2[i].shown, playing);
        QCOMPARE(c.lbl2[i].shown, playing);
        if (!playing)
            continue;
        QVERIFY(c.lbl2[i].background == kYellow);
        QCOMPARE(at(c.img1[i + kPictures]), home);
        QCOMPARE(at(c.lbl1[i]), home + QPoint(0, static_cast<int>(kLabelDrop)));
        // The panels stay on the answer grid where the player put them.
        QCOMPARE(at(c.img1[i]), at(c.img2[static_cast<std::size_t>(plan[i])]));
    }
}

void AnswerCheckTest::clearingLevelsOneToThreeNamesBothLevelsAndMovesOn_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("score");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("next");
    // Three pictures come into play with each level, so a full score is 3, 6 or 9 here.
    QTest::newRow("level 1") << 1 << QByteArray(" 3/ 3 ") << QByteArray("初級") << QByteArray("中級");
    QTest::newRow("level 2") << 2 << QByteArray(" 6/ 6 ") << QByteArray("中級") << QByteArray("上級");
    QTest::newRow("level 3") << 3 << QByteArray(" 9/ 9 ") << QByteArray("上級") << QByteArray("最上級");
}

void AnswerCheckTest::clearingLevelsOneToThreeNamesBothLevelsAndMovesOn()
{
    QFETCH(int, level);
    QFETCH(QByteArray, score);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, next);
    TestGame t;
    challengedForgettingTheRead(t, level);
    QVERIFY(placeAndAnswer(t, slotsAboveOwnNames(t)));
    QCOMPARE(bytes(t.controls().lblScore.caption), score);
    QCOMPARE(t.controls().lblMsg.caption, expectedCleared(name.constData(), next.constData()));
    QCOMPARE(t.state().level, level + 1);
    QCOMPARE(bytes(t.controls().lblLevel.caption), name);
    QVERIFY(t.progress.writes.empty());
}

void AnswerCheckTest::clearingLevelFourIsGameClearAndStoresZero()
{
    TestGame t;
    challengedForgettingTheRead(t, 4);
    QVERIFY(placeAndAnswer(t, slotsAboveOwnNames(t)));
    verifyGameClear(t);
    QCOMPARE(t.progress.writes, std::vector<std::int16_t>{0});
    QVERIFY(t.platform.errors.empty());
    for (std::size_t i = 0; i < kPictures; ++i)
        QVERIFY(t.controls().lbl2[i].background == kYellow);
}

void AnswerCheckTest::anyWrongPanelAtLevelFourIsAMissThatWritesNothing_data()
{
    QTest::addColumn<bool>("allWrong");
    QTest::addColumn<QByteArray>("score");
    // Swapping two right panels makes both wrong, so 12 - 2 = 10 remain.
    QTest::newRow("two panels swapped") << false << QByteArray(" 10/ 12 ");
    QTest::newRow("every panel one slot along") << true << QByteArray(" 0/ 12 ");
}

void AnswerCheckTest::anyWrongPanelAtLevelFourIsAMissThatWritesNothing()
{
    QFETCH(bool, allWrong);
    QFETCH(QByteArray, score);
    TestGame t;
    challengedForgettingTheRead(t, 4);
    const SlotPlan right = slotsAboveOwnNames(t);
    SlotPlan plan = swapped(right, 3, 7);
    if (allWrong) {
        for (std::size_t i = 0; i < kPictures; ++i)
            plan[i] = right[(i + 1) % kPictures];
    }
    QVERIFY(placeAndAnswer(t, plan));
    QCOMPARE(bytes(t.controls().lblScore.caption), score);
    QCOMPARE(bytes(t.controls().lblMsg.caption), QByteArray("残念！！\rスタートボタンを押せばゲームを再開します。"));
    QCOMPARE(t.state().level, 4);
    QVERIFY(t.progress.writes.empty());
    QVERIFY(t.progress.lastPath.empty());
    QCOMPARE(bytes(t.controls().cmndStart.caption), QByteArray("スタート"));
    QVERIFY(!t.controls().lblMsg2.shown);
    QVERIFY(t.controls().lblMsg.font == (FontSpec{19, true, false}));
}

void AnswerCheckTest::twoSwappedPanelsAtLevelOneScoreOneOfThree()
{
    TestGame t;
    challengedForgettingTheRead(t, 1);
    const std::vector<int> pictures = picturesInPlay(t);
    QCOMPARE(pictures.size(), std::size_t{3});
    const int a = pictures[0];
    const int b = pictures[1];
    const int third = pictures[2];
    QVERIFY(placeAndAnswer(t, swapped(slotsAboveOwnNames(t), a, b)));

    const Controls& c = t.controls();
    QCOMPARE(bytes(c.lblScore.caption), QByteArray(" 1/ 3 "));
    QVERIFY(c.lbl2[static_cast<std::size_t>(a)].background == kGreen);
    QVERIFY(c.lbl2[static_cast<std::size_t>(b)].background == kGreen);
    QVERIFY(c.lbl2[static_cast<std::size_t>(third)].background == kYellow);
    QCOMPARE(bytes(c.lblMsg.caption), bytes(MsgMissed));
    QCOMPARE(t.state().level, 1);
    QCOMPARE(t.state().score, 0);
    QVERIFY(c.cmndStart.enabled);
}

void AnswerCheckTest::aPanelOnItsMemorisedSlotButNotAboveItsNameIsWrong_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("score");
    // In each row exactly two panels are wrong: at level 2, 6 - 2 = 4 are right, and at level 4,
    // 12 - 2 = 10.
    QTest::newRow("level 1") << 1 << QByteArray(" 1/ 3 ");
    QTest::newRow("level 2") << 2 << QByteArray(" 4/ 6 ");
    QTest::newRow("level 3") << 3 << QByteArray(" 7/ 9 ");
    QTest::newRow("level 4") << 4 << QByteArray(" 10/ 12 ");
}

void AnswerCheckTest::aPanelOnItsMemorisedSlotButNotAboveItsNameIsWrong()
{
    QFETCH(int, level);
    QFETCH(QByteArray, score);
    TestGame t;
    challengedForgettingTheRead(t, level);
    const auto& cells = t.state().pictureCell;
    const int first = static_cast<int>(std::find(cells.begin(), cells.end(), 0) - cells.begin());
    const SlotPlan right = slotsAboveOwnNames(t);
    // The challenge always moves this picture's name off answer cell 0, where
    // its own slot stands; the picture whose name lies there belongs on it.
    QVERIFY(right[static_cast<std::size_t>(first)] != first);
    const auto owner = std::find(right.begin(), right.end(), first);
    QVERIFY(owner != right.end());
    const int other = static_cast<int>(owner - right.begin());

    QVERIFY(placeAndAnswer(t, swapped(right, first, other)));

    const Controls& c = t.controls();
    QCOMPARE(at(c.img1[static_cast<std::size_t>(first)]), QPoint(352, 72));
    QCOMPARE(at(c.img2[static_cast<std::size_t>(first)]), QPoint(352, 72));
    QVERIFY(c.lbl2[static_cast<std::size_t>(first)].background == kGreen);
    QVERIFY(c.lbl2[static_cast<std::size_t>(other)].background == kGreen);
    QCOMPARE(bytes(c.lblScore.caption), score);
    QCOMPARE(bytes(c.lblMsg.caption), bytes(MsgMissed));
    QCOMPARE(t.state().level, level);
}

void AnswerCheckTest::theNextDealUndoesEveryGameClearChange()
{
    TestGame t;
    challengedForgettingTheRead(t, 4);
    QVERIFY(placeAndAnswer(t, slotsAboveOwnNames(t)));
    QVERIFY(t.controls().lblMsg2.shown);

    cmndStartClick(t.game);

    const Controls& c = t.controls();
    QCOMPARE(bytes(c.cmndStart.caption), QByteArray("スタート"));
    QVERIFY(!c.cmndStart.enabled);
    QVERIFY(!c.lblMsg2.shown);
    QVERIFY(c.lblMsg.font == (FontSpec{19, true, false}));
    QCOMPARE(bytes(c.lblMsg.caption), bytes(MsgMemorize));
    QCOMPARE(bytes(c.lblScore.caption), QByteArray("0 "));
    QCOMPARE(bytes(c.lblLevel.caption), QByteArray("初級"));
    for (std::size_t i = 0; i < kPictures; ++i) {
        QVERIFY(c.lbl2[i].background == kGreen);
        QVERIFY(!c.img1[i + kPictures].shown);
    }
}

void AnswerCheckTest::aFailedWriteAtGameClearShowsOneJapaneseErrorAfterTheVerdict_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("systemError");
    // The error travels as an int, which Qt's test data already knows, so WriteError needs no
    // metatype. The second number is the errno that goes with it, or 0 where the kind of error
    // tells everything.
    QTest::newRow("a folder stands at the path") << static_cast<int>(WriteError::NotRegularFile) << 0;
    QTest::newRow("a link to nowhere") << static_cast<int>(WriteError::DanglingLink) << 0;
    QTest::newRow("no permission") << static_cast<int>(WriteError::NoPermission) << EACCES;
    QTest::newRow("read-only place") << static_cast<int>(WriteError::ReadOnly) << EROFS;
    QTest::newRow("disk full") << static_cast<int>(WriteError::NoSpace) << ENOSPC;
    QTest::newRow("another system error") << static_cast<int>(WriteError::SystemError) << EIO;
}

void AnswerCheckTest::aFailedWriteAtGameClearShowsOneJapaneseErrorAfterTheVerdict()
{
    QFETCH(int, error);
    QFETCH(int, systemError);
    TestGame t("/opt/ルキモ/");
    t.progress.failWith = WriteResult{static_cast<WriteError>(error), systemError};
    challengedForgettingTheRead(t, 4);

    bool msg2ShownInBox = false;
    bool startEnabledInBox = false;
    QByteArray messageInBox;
    QByteArray startCaptionInBox;
    t.platform.whileBoxOpen = [&] {
        msg2ShownInBox = t.controls().lblMsg2.shown;
        startEnabledInBox = t.controls().cmndStart.enabled;
        messageInBox = bytes(t.controls().lblMsg.caption);
        startCaptionInBox = bytes(t.controls().cmndStart.caption);
    };
    QVERIFY(placeAndAnswer(t, slotsAboveOwnNames(t)));

    QCOMPARE(t.platform.errors.size(), std::size_t{1});
    QVERIFY(t.platform.prompts.empty());
    const QString text = QString::fromStdString(t.platform.errors.front());
    const QString path = QStringLiteral("/opt/ルキモ/record.dat");
    QVERIFY2(text.contains(path), qPrintable(text));
    QString reason = text;
    reason.remove(path);
    QVERIFY2(std::any_of(reason.begin(), reason.end(), isJapaneseLetter), qPrintable(text));
    QVERIFY2(std::none_of(reason.begin(), reason.end(),
                          [](QChar ch) { return ch.isLetter() && ch.unicode() < 0x80; }),
             qPrintable(text));

    QCOMPARE(t.platform.holdsDuringPrompts, std::vector<int>{1});
    QCOMPARE(t.game.countdownHolds, 0);
    QVERIFY(msg2ShownInBox);
    QVERIFY(startEnabledInBox);
    QCOMPARE(messageInBox, bytes(MsgGameClear));
    QCOMPARE(startCaptionInBox, QByteArray("最初から"));

    verifyGameClear(t);
    QVERIFY(t.progress.writes.empty());
}

QTEST_APPLESS_MAIN(AnswerCheckTest)
#include "answer_check_test.moc"
