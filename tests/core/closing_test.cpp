#include <QTest>

#include <cerrno>
#include <utility>
#include <vector>

#include "core/challenge.h"
#include "core/deal.h"
#include "core/drag_drop.h"
#include "core/handlers.h"
#include "core/layout.h"
#include "core/messages.h"
#include "core/save_failure_text.h"
#include "support/board_reading.h"
#include "support/control_name.h"
#include "support/fake_platform.h"
#include "support/phase.h"
#include "support/text.h"

using namespace rukimo;
using rukimo::testing::controlName;
using rukimo::testing::Phase;
using rukimo::testing::placePanels;
using rukimo::testing::scoringDrops;
using rukimo::testing::startLevel;
using rukimo::testing::TestGame;
using rukimo::testing::text;
using rukimo::testing::texts;

// Values in data tables travel through QVariant, which works with types known to Qt's meta-type
// system. The macro has to stand outside every namespace, hence the full names.
Q_DECLARE_METATYPE(rukimo::SaveAnswer)
Q_DECLARE_METATYPE(rukimo::WriteError)

namespace {

// Widens the 16-bit levels to int, so that they can be compared with the QList<int> columns of the
// data tables.
QList<int> ints(const std::vector<std::int16_t>& values)
{
    return QList<int>(values.begin(), values.end());
}

// What the player sees and the play state behind it, one line per item, so an
// unwanted change shows as a readable difference. savedLevel is left out: it
// only carries a value to or from the file.
QStringList describe(const Game& game)
{
    // closeAllowed, game.ended and the cell arrays have no line here either, so tests that care
    // about them must check them apart. State added to the game goes unnoticed until it gets a
    // line.
    const Form1State& s = game.form.state;
    QStringList lines;
    lines << QStringLiteral("level %1 lastCell %2 tickCount %3 inTitle %4 timer %5")
                 .arg(s.level)
                 .arg(s.lastCell)
                 .arg(s.tickCount)
                 .arg(s.inTitle)
                 .arg(game.form.timerRunning);
    lines << QStringLiteral("dragEnabled %1 placedCount %2 score %3")
                 .arg(s.dragEnabled)
                 .arg(s.placedCount)
                 .arg(s.score);
    const auto add = [&lines, &game](ControlId id) {
        const Control& control = rukimo::control(game.form, id);
        // The caption is filled in last, so that a percent sign and digit inside it cannot be
        // taken for a place marker by a later arg.
        lines << QStringLiteral("%1 at %2,%3 shown %4 enabled %5 '%6'")
                     .arg(text(controlName(id)))
                     .arg(double(control.left))
                     .arg(double(control.top))
                     .arg(control.shown)
                     .arg(control.enabled)
                     .arg(text(control.caption));
    };
    for (const Role role :
         {Role::CmndStart, Role::CmndCharenge, Role::CmndKaito, Role::LblMsg, Role::LblLevel, Role::LblScore})
        add({role});
    for (int i = 0; i < 2 * kPictures; ++i)
        add({Role::Img1, i});
    for (int i = 0; i < kPictures; ++i) {
        add({Role::Img2, i});
        add({Role::Lbl1, i});
        add({Role::Lbl2, i});
    }
    lines << QStringLiteral("title lines %1").arg(game.form.surface.texts.size());
    return lines;
}

// Runs the challenge, then drags every panel in play onto the slot above its
// own name; swapping the first two makes a miss.
bool placeEveryPanel(TestGame& t, bool swapFirstTwo)
{
    // The shuffle must come first, because the drops are worked out from the board it leaves. Each
    // later step runs only if the one before it succeeded, so a failed setup stops at the caller's
    // QVERIFY and does not look like a wrong result of closing.
    cmndCharengeClick(t.game);
    return t.state().dragEnabled && placePanels(t.game, scoringDrops(t.game, swapFirstTwo)) &&
           t.controls().cmndKaito.enabled;
}

// The game in the given phase at the given level, with every panel placed
// in the drag phase, so that closing meets Answer ready to press.
bool reachForClosing(TestGame& t, Phase phase, int level)
{
    if (phase != Phase::Drag)
        return reach(t, phase, static_cast<Int16>(level));
    startLevel(t, static_cast<Int16>(level));
    return placeEveryPanel(t, false);
}

}  // namespace

class ClosingTest : public QObject {
    Q_OBJECT
private slots:
    void closingBelowLevelTwoEndsWithoutAsking_data();
    void closingBelowLevelTwoEndsWithoutAsking();
    void closingAtLevelThreeActsOnTheAnswer_data();
    void closingAtLevelThreeActsOnTheAnswer();
    void aCancelledCloseAsksAgainNextTime();
    void closingAfterAnAnswerCheckStoresTheNextBoardsLevel_data();
    void closingAfterAnAnswerCheckStoresTheNextBoardsLevel();
    void aSaveThatCannotBeWrittenKeepsTheWindowOpenAndSaysWhy_data();
    void aSaveThatCannotBeWrittenKeepsTheWindowOpenAndSaysWhy();
    void theSavePromptHoldsTheMemoriseCountdown_data();
    void theSavePromptHoldsTheMemoriseCountdown();
    void afterTheProgramEndedNoHandlerDoesAnything_data();
    void afterTheProgramEndedNoHandlerDoesAnything();
};

void ClosingTest::closingBelowLevelTwoEndsWithoutAsking_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<int>("level");
    QTest::newRow("during the title") << Phase::Title << 0;
    QTest::newRow("at the beginner board") << Phase::Beginner << 1;
    QTest::newRow("memorising at level 1") << Phase::Memorise << 1;
    QTest::newRow("all placed at level 1") << Phase::Drag << 1;
}

void ClosingTest::closingBelowLevelTwoEndsWithoutAsking()
{
    QFETCH(Phase, phase);
    QFETCH(int, level);
    TestGame t;
    QVERIFY(reachForClosing(t, phase, level));
    QCOMPARE(t.state().level, level);
    // Yes is the answer that would leave a trace: were the prompt shown by mistake, the level
    // could be written, and the checks on prompts and writes would catch it.
    t.platform.saveAnswer = SaveAnswer::Yes;

    QVERIFY(form1Unload(t.game));
    QVERIFY(t.platform.prompts.empty());
    QCOMPARE(t.platform.programEnds, 1);
    QVERIFY(t.game.ended);
    QVERIFY(t.progress.writes.empty());
    QVERIFY(!t.progress.stored.has_value());
    QVERIFY(!t.platform.timerRunning);
}

void ClosingTest::closingAtLevelThreeActsOnTheAnswer_data()
{
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QList<int>>("writes");
    QTest::addColumn<int>("storedAfter");
    QTest::newRow("Yes stores the level") << SaveAnswer::Yes << true << QList<int>{3} << 3;
    QTest::newRow("No leaves the file") << SaveAnswer::No << true << QList<int>{} << 2;
    QTest::newRow("Cancel stays open") << SaveAnswer::Cancel << false << QList<int>{} << 2;
}

void ClosingTest::closingAtLevelThreeActsOnTheAnswer()
{
    QFETCH(SaveAnswer, answer);
    QFETCH(bool, ends);
    QFETCH(QList<int>, writes);
    QFETCH(int, storedAfter);
    TestGame t;
    startLevel(t, 3);
    t.ticks(5);
    // The file starts with 2 while the game stands at 3, so the stored value alone tells a write
    // from none.
    t.progress.stored = 2;
    t.platform.saveAnswer = answer;
    const QStringList before = describe(t.game);

    QCOMPARE(form1Unload(t.game), ends);
    QCOMPARE(texts(t.platform.prompts), QStringList{text(PromptSave)});
    QCOMPARE(ints(t.progress.writes), writes);
    QCOMPARE(*t.progress.stored, storedAfter);
    QCOMPARE(t.platform.programEnds, ends ? 1 : 0);
    QCOMPARE(t.game.ended, ends);
    QVERIFY(t.platform.errors.empty());
    if (ends)
        return;

    // Cancel: the game goes on exactly where it was.
    QVERIFY(!t.state().closeAllowed);
    QCOMPARE(t.state().level, 3);
    QCOMPARE(describe(t.game), before);
    QVERIFY(t.platform.timerRunning);
}

void ClosingTest::aCancelledCloseAsksAgainNextTime()
{
    TestGame t;
    startLevel(t, 3);
    t.platform.saveAnswer = SaveAnswer::Cancel;
    QVERIFY(!form1Unload(t.game));
    QVERIFY(!t.state().closeAllowed);

    bool closeAllowedWhileAsking = false;
    // The flag was off after the cancelled close, so finding it on inside the second prompt shows
    // that form1Unload sets it before asking. It has to be read while the box is open, as Cancel
    // takes it back.
    t.platform.whileBoxOpen = [&] { closeAllowedWhileAsking = t.state().closeAllowed; };
    t.platform.saveAnswer = SaveAnswer::No;
    QVERIFY(form1Unload(t.game));
    QVERIFY(closeAllowedWhileAsking);
    QCOMPARE(texts(t.platform.prompts), (QStringList{text(PromptSave), text(PromptSave)}));
    QCOMPARE(t.platform.programEnds, 1);
    QVERIFY(t.progress.writes.empty());
}

void ClosingTest::closingAfterAnAnswerCheckStoresTheNextBoardsLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("solved");
    QTest::addColumn<bool>("prompted");
    QTest::addColumn<QList<int>>("writes");
    QTest::addColumn<int>("storedAfter");
    // A cleared board counts as the next level even before Start is pressed, so level 1 gives 2
    // and level 3 gives 4, while a miss at level 2 keeps 2. After level 4 is cleared there is no
    // question, and 0 is written even so.
    QTest::newRow("level 1 cleared, before Start") << 1 << true << true << QList<int>{2} << 2;
    QTest::newRow("level 3 cleared, before Start") << 3 << true << true << QList<int>{4} << 4;
    QTest::newRow("level 2 missed") << 2 << false << true << QList<int>{2} << 2;
    QTest::newRow("right after a game clear") << 4 << true << false << QList<int>{0} << 0;
}

void ClosingTest::closingAfterAnAnswerCheckStoresTheNextBoardsLevel()
{
    QFETCH(int, level);
    QFETCH(bool, solved);
    QFETCH(bool, prompted);
    QFETCH(QList<int>, writes);
    QFETCH(int, storedAfter);
    TestGame t;
    startLevel(t, static_cast<Int16>(level));
    // With 4 in the file, the rows ending in 2 or 0 show a lower level replacing a higher one. For
    // the row that ends in 4, only the writes list proves the write.
    t.progress.stored = 4;
    QVERIFY(placeEveryPanel(t, !solved));
    cmndKaitoClick(t.game);
    QVERIFY(t.controls().cmndStart.enabled);

    t.platform.saveAnswer = SaveAnswer::Yes;
    QVERIFY(form1Unload(t.game));
    QCOMPARE(texts(t.platform.prompts), prompted ? QStringList{text(PromptSave)} : QStringList{});
    // The list holds writes made by the answer check as well as by the close, since nothing
    // empties it in between.
    QCOMPARE(ints(t.progress.writes), writes);
    QCOMPARE(*t.progress.stored, storedAfter);
    QCOMPARE(t.platform.programEnds, 1);
}

void ClosingTest::aSaveThatCannotBeWrittenKeepsTheWindowOpenAndSaysWhy_data()
{
    QTest::addColumn<QByteArray>("programDir");
    QTest::addColumn<WriteError>("error");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<QString>("shownPath");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a directory named record.dat")
        << QByteArray("/ゲーム/") << WriteError::NotRegularFile << 0 << "/ゲーム/record.dat"
        << "同じ名前のフォルダーか特殊なファイルがあり、書き込めません。";
    QTest::newRow("a dangling link") << QByteArray("/game/") << WriteError::DanglingLink << 0 << "/game/record.dat"
                                     << "リンク先のファイルが見つかりません。";
    QTest::newRow("open refused") << QByteArray("/game/") << WriteError::NoPermission << EACCES << "/game/record.dat"
                                  << "書き込む権限がありません。";
    QTest::newRow("disk full") << QByteArray("/game/") << WriteError::NoSpace << ENOSPC << "/game/record.dat"
                               << "ディスクの空きが足りません。";
    QTest::newRow("open refused in a non-UTF-8 directory")
        << QByteArray("/g\xE9m/") << WriteError::NoPermission << EACCES << "/g\\xE9m/record.dat"
        << "書き込む権限がありません。";
    QTest::newRow("the folder is gone") << QByteArray("/game/") << WriteError::FolderMissing << ENOENT
                                        << "/game/record.dat"
                                        << "フォルダーが見つかりません。";
    QTest::newRow("a name too long") << QByteArray("/game/") << WriteError::NameTooLong << ENAMETOOLONG
                                     << "/game/record.dat"
                                     << "ファイルの名前が長すぎます。";
    QTest::newRow("too many links") << QByteArray("/game/") << WriteError::LinkLoop << ELOOP << "/game/record.dat"
                                    << "シンボリックリンクが多すぎるか、循環しています。";
    QTest::newRow("a file in a folder's place")
        << QByteArray("/game/") << WriteError::NotAFolder << ENOTDIR << "/game/record.dat"
        << "フォルダーを作る場所に同じ名前のファイルがあります。";
    QTest::newRow("another user's link")
        << QByteArray("/game/") << WriteError::ForeignLink << 0 << "/game/record.dat"
        << "ほかのユーザーが作ったシンボリックリンクのため、リンク先には書き込みません。";
    QTest::newRow("read-only place") << QByteArray("/game/") << WriteError::ReadOnly << EROFS << "/game/record.dat"
                                     << "読み取り専用の場所です。";
    QTest::newRow("a record others kept replacing")
        << QByteArray("/game/") << WriteError::KeptChanging << 0 << "/game/record.dat"
        << "保存しているあいだに、ほかのプログラムがこのファイルを何度も作り直したり消したりしたため、書き込めません"
           "でした。";
    QTest::newRow("an error without words of its own")
        << QByteArray("/game/") << WriteError::SystemError << EIO << "/game/record.dat"
        << "システムエラーが起きました（エラー番号 5）。";
}

void ClosingTest::aSaveThatCannotBeWrittenKeepsTheWindowOpenAndSaysWhy()
{
    QFETCH(QByteArray, programDir);
    QFETCH(WriteError, error);
    QFETCH(int, systemError);
    QFETCH(QString, shownPath);
    QFETCH(QString, reason);
    TestGame t(programDir.toStdString());
    startLevel(t, 3);
    QVERIFY(placeEveryPanel(t, false));
    t.progress.failWith = WriteResult{error, systemError};
    t.platform.saveAnswer = SaveAnswer::Yes;
    const QStringList before = describe(t.game);

    QVERIFY(!form1Unload(t.game));
    QCOMPARE(t.platform.errors.size(), std::size_t{1});
    const QString shown = text(t.platform.errors[0]);
    QVERIFY2(shown.contains(shownPath), qPrintable(shown));
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    const QByteArray raw = QByteArray::fromStdString(t.platform.errors[0]);
    // Decoding puts U+FFFD in place of invalid bytes, and encoding that gives EF BF BD, so the
    // round trip returns the same bytes only if the message was valid UTF-8. A raw E9 copied from
    // the path would fail here.
    QCOMPARE(QString::fromUtf8(raw).toUtf8(), raw);
    QCOMPARE(t.platform.programEnds, 0);
    QVERIFY(!t.game.ended);
    QVERIFY(!t.state().closeAllowed);
    QCOMPARE(describe(t.game), before);

    // The player may give up on saving and still quit.
    t.progress.failWith.reset();
    t.platform.saveAnswer = SaveAnswer::No;
    QVERIFY(form1Unload(t.game));
    QCOMPARE(t.platform.programEnds, 1);
    // The second close adds one prompt and no error. writes is still empty, so the refused attempt
    // was not recorded as a write.
    QCOMPARE(t.platform.prompts.size(), std::size_t{2});
    QCOMPARE(t.platform.errors.size(), std::size_t{1});
    QVERIFY(t.progress.writes.empty());
}

void ClosingTest::theSavePromptHoldsTheMemoriseCountdown_data()
{
    QTest::addColumn<int>("level");
    // The number of ticks after which the level's challenge runs by itself. Level 1 has no row,
    // because closing there does not ask.
    QTest::addColumn<int>("memoriseTicks");
    QTest::addColumn<bool>("failingYes");
    QTest::newRow("level 2, Cancel") << 2 << 20 << false;
    QTest::newRow("level 3, Cancel") << 3 << 30 << false;
    QTest::newRow("level 4, Cancel") << 4 << 45 << false;
    QTest::newRow("level 3, Yes that cannot be written") << 3 << 30 << true;
}

void ClosingTest::theSavePromptHoldsTheMemoriseCountdown()
{
    QFETCH(int, level);
    QFETCH(int, memoriseTicks);
    QFETCH(bool, failingYes);
    TestGame t;
    startLevel(t, static_cast<Int16>(level));
    // Must stay well below the shortest limit in the table, 20, so that some of the countdown is
    // left to resume.
    constexpr int ticksBefore = 10;
    t.ticks(ticksBefore);
    if (failingYes) {
        t.progress.failWith = WriteResult{WriteError::NoSpace, ENOSPC};
        t.platform.saveAnswer = SaveAnswer::Yes;
    } else {
        t.platform.saveAnswer = SaveAnswer::Cancel;
    }

    QList<int> tickCountsInBoxes;
    bool challengeInBox = false;
    // Runs inside form1Unload whenever a box is open. It sends more ticks than a whole countdown,
    // 25 at level 2, so a countdown not held would shuffle behind the box. The || keeps a shuffle
    // seen in the first box from being forgotten in the second.
    t.platform.whileBoxOpen = [&] {
        t.ticks(memoriseTicks + 5);
        tickCountsInBoxes << t.state().tickCount;
        challengeInBox = challengeInBox || t.state().dragEnabled;
    };
    QVERIFY(!form1Unload(t.game));

    // A failed Yes opens two boxes, the prompt and the error, while Cancel opens one. The round
    // brackets matter: QList<int>(2, 10) is {10, 10}, one unchanged count per box, where braces
    // would list 2 and 10.
    const QList<int> boxes(failingYes ? 2 : 1, ticksBefore);
    QCOMPARE(tickCountsInBoxes, boxes);
    QVERIFY(!challengeInBox);
    // The error box needs the hold as much as the prompt does, so exactly one hold is expected in
    // each. Afterwards the count must be back at 0, or later ticks would still be ignored.
    QCOMPARE(QList<int>(t.platform.holdsDuringPrompts.begin(), t.platform.holdsDuringPrompts.end()),
             QList<int>(boxes.size(), 1));
    QCOMPARE(t.game.countdownHolds, 0);
    QCOMPARE(t.state().tickCount, ticksBefore);

    // After the box the countdown goes on from where it stood.
    t.ticks(memoriseTicks - ticksBefore - 1);
    // At level 2 this is 10 + 9 = 19, one short of the 20 that runs the challenge. Ticks sent
    // during the box were dropped, not saved up.
    QCOMPARE(t.state().tickCount, memoriseTicks - 1);
    QVERIFY(!t.state().dragEnabled);
    t.ticks(1);
    QVERIFY(t.state().dragEnabled);
    QCOMPARE(t.state().tickCount, 0);
    QVERIFY(!t.platform.timerRunning);
    QCOMPARE(text(t.controls().lblMsg.caption), text(MsgPlacePanels));
}

void ClosingTest::afterTheProgramEndedNoHandlerDoesAnything_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<int>("level");
    QTest::addColumn<SaveAnswer>("answer");
    // No prompt is expected in the first two rows, and Cancel makes sure of it: an answer of
    // Cancel would keep the game open and form1Unload would return false.
    QTest::newRow("closed during the title") << Phase::Title << 0 << SaveAnswer::Cancel;
    QTest::newRow("closed at the beginner board") << Phase::Beginner << 1 << SaveAnswer::Cancel;
    QTest::newRow("saved while memorising at level 3") << Phase::Memorise << 3 << SaveAnswer::Yes;
    QTest::newRow("not saved with all placed at level 2") << Phase::Drag << 2 << SaveAnswer::No;
}

void ClosingTest::afterTheProgramEndedNoHandlerDoesAnything()
{
    QFETCH(Phase, phase);
    QFETCH(int, level);
    QFETCH(SaveAnswer, answer);
    TestGame t;
    QVERIFY(reachForClosing(t, phase, level));
    t.platform.saveAnswer = answer;
    QVERIFY(form1Unload(t.game));
    QCOMPARE(t.platform.programEnds, 1);
    const QStringList before = describe(t.game);
    // The close itself may have asked and written, as in the level 3 row with one prompt and a
    // write of 3, so the records are compared with their state at this point and not with empty
    // lists.
    const std::size_t prompts = t.platform.prompts.size();
    const QList<int> writes = ints(t.progress.writes);

    // Sixty ticks exceed the longest limit, 45, so a countdown still running would have shuffled.
    // The handlers below are called directly, so a disabled control does not keep the call from
    // reaching them.
    t.ticks(60);
    cmndStartClick(t.game);
    cmndCharengeClick(t.game);
    cmndKaitoClick(t.game);
    for (int panel = 0; panel < kPictures; ++panel) {
        QVERIFY(!img1MouseDown(t.game, panel));
        // Each panel is aimed at the slot after its own number, the last one wrapping round to
        // slot 0.
        img2DragDrop(t.game, (panel + 1) % kPictures, panel);
        form1DragDrop(t.game, panel);
    }
    mnuHelpClick(t.game);
    // With Yes, a second close that still acted could write the level again or raise programEnds
    // to 2, which the checks below would show.
    t.platform.saveAnswer = SaveAnswer::Yes;
    form1Unload(t.game);

    QCOMPARE(describe(t.game), before);
    QCOMPARE(t.platform.prompts.size(), prompts);
    QVERIFY(t.platform.helpShown.empty());
    QCOMPARE(t.platform.programEnds, 1);
    QCOMPARE(ints(t.progress.writes), writes);
    QVERIFY(t.platform.errors.empty());
}

QTEST_APPLESS_MAIN(ClosingTest)
#include "closing_test.moc"
