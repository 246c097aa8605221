/*
 * Plays whole games through the real window and its buttons, in a temporary program directory and
 * with a seeded random source. PlayedWindow builds the parts, shows the window and lets seven
 * ticks pass before the test takes over. The tests then press buttons through the player and read
 * the captions, the state and the record file.
 */
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "board/application_setup.h"
#include "board/board_view.h"
#include "board/window.h"
#include "game/level_table.h"
#include "game/messages.h"
#include "support/fake_platform.h"
#include "support/text.h"
#include "support/player.h"
#include "support/temp_program_dir.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// A shown window over a program directory of its own, played by a player.
struct PlayedWindow {
    // The order of these members matters: window is built from dir and random, and player and c
    // both refer to window.
    TempProgramDir dir;
    SeededRandom random;
    GameWindow window;
    Player player{window};
    const Controls& c = window.game().form.controls;

    PlayedWindow(const QString& folder, std::uint64_t seed) : dir(folder), random(seed), window(dir.bytes(), random)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        player.tick(7);
    }
};

}  // namespace

class WholeGameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aPlayerClearsEveryLevelAndStartsOver();
    void aMissedBoardKeepsTheLevel();
};

void WholeGameTest::initTestCase()
{
    prepareApplication(*qApp);
}

void WholeGameTest::aPlayerClearsEveryLevelAndStartsOver()
{
    PlayedWindow g(QStringLiteral("ルキモ ゲーム"), 2024);
    // The names bind to the members in their order of declaration, so a member added to
    // PlayedWindow needs a name here as well.
    auto& [dir, random, window, player, c] = g;
    QCOMPARE(text(c.lblMsg.caption), text(MsgBeginnerReady));

    // Nothing here sets the level. Clearing a board moves the state on, so the next press of Start
    // deals the next level, and a miss would upset the passes after it.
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

        // lastCell counts from zero: at level 1 it is 2, which gives a full score of 3.
        const int full = row.lastCell + 1;
        QCOMPARE(text(c.lblScore.caption), QStringLiteral(" %1/ %1 ").arg(full));
        if (level < 4) {
            QCOMPARE(text(c.lblMsg.caption), text(MsgLevelCleared(row.name, row.nextName)));
            QCOMPARE(window.game().form.state.level, level + 1);
        }
    }

    QCOMPARE(text(c.lblMsg.caption), text(MsgGameClear));
    QVERIFY(c.lblMsg2.shown);
    QCOMPARE(window.button(Role::CmndStart)->text(), QStringLiteral("最初から"));
    // The length is passed because a C string would end at the first zero byte and compare as
    // empty.
    QCOMPARE(readBytes(dir.file(QStringLiteral("record.dat"))), QByteArray("\x00\x00", 2));

    player.press(Role::CmndStart);
    QCOMPARE(text(c.lblLevel.caption), QStringLiteral("初級"));
    QCOMPARE(window.button(Role::CmndStart)->text(), QStringLiteral("スタート"));
    QVERIFY(!c.lblMsg2.shown);
}

void WholeGameTest::aMissedBoardKeepsTheLevel()
{
    PlayedWindow g({}, 99);
    auto& [dir, random, window, player, c] = g;
    player.press(Role::CmndStart);
    player.memorise();
    player.press(Role::CmndCharenge);
    // With true the player misplaces two of the three panels, hence the score of 1 below.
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

QTEST_MAIN(WholeGameTest)
#include "whole_game_test.moc"
