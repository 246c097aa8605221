/*
 * Plays rounds through the game window with a simulated player and compares labels, buttons and
 * the two-byte progress file with what each stage should leave. Each test builds its own
 * WindowFixture, gets past the title and follows one cycle: Start, memorise, Challenge, place the
 * panels, Answer. The order matters, because Answer stays disabled until the panels are placed.
 */
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "core/level_table.h"
#include "core/messages.h"
#include "support/box_answerer.h"
#include "support/fake_platform.h"
#include "support/player.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "support/text.h"
#include "window/application_setup.h"
#include "window/board_view.h"
#include "window/game_window.h"

using namespace rukimo;
using namespace rukimo::testing;

class WholeGameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aPlayerClearsEveryLevelAndStartsOver();
    void aMissedBoardKeepsTheLevel();
    void aFailedWriteAtGameClearIsReportedOverTheFinishedBoard();
};

void WholeGameTest::initTestCase()
{
    prepareApplication(*qApp);
}

void WholeGameTest::aPlayerClearsEveryLevelAndStartsOver()
{
    WindowFixture g(2024, QStringLiteral("ルキモ ゲーム"));
    QVERIFY(g.openPastTitle());
    TempProgramDir& dir = g.dir();
    GameWindow& window = g.window();
    Player& player = g.player();
    const Controls& c = g.controls();
    QCOMPARE(text(c.lblMsg.caption), text(MsgBeginnerReady));

    for (Int16 level = 1; level <= 4; ++level) {
        const LevelRow row = *LevelTable(level);
        player.press(Role::CmndStart);
        QCOMPARE(text(c.lblLevel.caption), text(row.name));
        QCOMPARE(text(c.lblMsg.caption), text(MsgMemorize));
        player.memorise();
        player.tick(2);
        player.press(Role::CmndCharenge);
        QCOMPARE(text(c.lblMsg.caption), text(MsgPlacePanels));
        QVERIFY(!window.button(Role::CmndKaito)->isEnabled());

        player.placeAll();
        QCOMPARE(text(c.lblMsg.caption), text(MsgAllPlaced));
        QVERIFY(window.button(Role::CmndKaito)->isEnabled());
        player.press(Role::CmndKaito);

        // lastCell is the highest index, so the count is one more. The beginner board has 3 cells,
        // and arg() fills both %1 markers, giving " 3/ 3 ".
        const int full = row.lastCell + 1;
        QCOMPARE(text(c.lblScore.caption), QStringLiteral(" %1/ %1 ").arg(full));
        // The level moves on at the answer, before the next Start. Level 4 has no successor, so
        // its outcome is checked after the loop.
        if (level < 4) {
            QCOMPARE(text(c.lblMsg.caption), text(MsgLevelCleared(row.name, row.nextName)));
            QCOMPARE(window.game().form.state.level, level + 1);
        }
    }

    QCOMPARE(text(c.lblMsg.caption), text(MsgGameClear));
    QVERIFY(c.lblMsg2.shown);
    QCOMPARE(window.button(Role::CmndStart)->text(), QStringLiteral("最初から"));
    // Game clear leaves a zero record. The length 2 is needed because a QByteArray built from the
    // literal alone would stop at the first NUL and be empty.
    QCOMPARE(readBytes(dir.file(QStringLiteral("record.dat"))), QByteArray("\x00\x00", 2));

    player.press(Role::CmndStart);
    QCOMPARE(text(c.lblLevel.caption), QStringLiteral("初級"));
    QCOMPARE(window.button(Role::CmndStart)->text(), QStringLiteral("スタート"));
    QVERIFY(!c.lblMsg2.shown);
}

void WholeGameTest::aMissedBoardKeepsTheLevel()
{
    WindowFixture g(99);
    QVERIFY(g.openPastTitle());
    TempProgramDir& dir = g.dir();
    GameWindow& window = g.window();
    Player& player = g.player();
    const Controls& c = g.controls();
    player.press(Role::CmndStart);
    player.memorise();
    player.press(Role::CmndCharenge);
    // With true the player misplaces panels: one of the three ends up right.
    player.placeAll(true);
    player.press(Role::CmndKaito);
    QCOMPARE(text(c.lblScore.caption), QStringLiteral(" 1/ 3 "));
    QCOMPARE(text(c.lblMsg.caption), text(MsgMissed));
    QCOMPARE(window.game().form.state.level, 1);
    QVERIFY(window.button(Role::CmndStart)->isEnabled());

    player.press(Role::CmndStart);
    QCOMPARE(text(c.lblLevel.caption), QStringLiteral("初級"));
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("record.dat"))));
}

void WholeGameTest::aFailedWriteAtGameClearIsReportedOverTheFinishedBoard()
{
    WindowFixture g(31);
    QVERIFY(g.openPastTitle());
    TempProgramDir& dir = g.dir();
    GameWindow& window = g.window();
    Player& player = g.player();
    const Controls& c = g.controls();
    const QString record = dir.file(QStringLiteral("record.dat"));
    // Linux's /dev/full opens but refuses writes for lack of space. The link is made after the
    // title, whose end would otherwise find a record to read.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), record));
    // Starting at the last level makes one won board enough for game clear. It has to be set
    // before Start is pressed.
    window.game().form.state.level = 4;
    player.press(Role::CmndStart);
    player.memorise();
    player.press(Role::CmndCharenge);
    player.placeAll();

    // What the screen shows while the box is open: the game-clear texts
    // must already be there, in magenta.
    int magentaOnScreen = 0;
    // Set up before the press that opens the box, since that press does not return until the box
    // is answered.
    BoxAnswerer answerer({QMessageBox::Ok}, [&] {
        // Grabs the screen, not the widget, because rendering the widget anew would hide a missing
        // repaint.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        // The grab starts at the window's corner, so the board's offset below the menu bar is
        // added to each point.
        const QPoint board = window.board()->mapTo(&window, QPoint(0, 0));
        for (int y = 8; y < 65; ++y)
            for (int x = 15; x < 400; ++x)
                magentaOnScreen += shown.pixelColor(board + QPoint(x, y)) == QColor(255, 0, 255);
    });
    player.press(Role::CmndKaito);

    QCOMPARE(answerer.seen().size(), 1u);
    const SeenBox& box = answerer.seen().front();
    QCOMPARE(box.title, QStringLiteral("ルキモ"));
    QVERIFY(box.text.startsWith(QStringLiteral("進行状況のファイルを更新できませんでした。")));
    QVERIFY(box.text.contains(record));
    QVERIFY2(magentaOnScreen > 100, qPrintable(QString::number(magentaOnScreen)));
    QCOMPARE(text(c.lblMsg.caption), text(MsgGameClear));
    QCOMPARE(window.game().form.state.level, 1);
    QVERIFY(window.button(Role::CmndStart)->isEnabled());
    // The link is still there, so the failed update neither removed nor replaced it.
    QCOMPARE(QFile::symLinkTarget(record), QStringLiteral("/dev/full"));
}

QTEST_MAIN(WholeGameTest)
#include "whole_game_test.moc"
