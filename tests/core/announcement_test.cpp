// What the player who plays by ear is told after each handler: the rule
// over the board before and after, and the words it uses.

#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "core/announcement.h"
#include "core/board_relations.h"
#include "core/challenge.h"
#include "core/deal.h"
#include "core/drag_drop.h"
#include "core/handlers.h"
#include "core/keyboard_placement.h"
#include "core/level_table.h"
#include "core/messages.h"
#include "support/board_reading.h"
#include "support/control_name.h"
#include "support/fake_platform.h"
#include "support/phase.h"
#include "support/text.h"

using namespace rukimo;
using namespace rukimo::testing;

Q_DECLARE_METATYPE(std::optional<rukimo::ControlId>)

namespace {

std::optional<ControlId> firstPlace(const Game& game, bool wantSlot, bool wantFilled)
{
    for (const ControlId place : boardPlaces(game.form)) {
        if (wantSlot != (place.role == Role::Img2))
            continue;
        if (!wantSlot || panelOnSlot(game.form, place.index).has_value() == wantFilled)
            return place;
    }
    return std::nullopt;
}

// Plays a script on the board: L R U D for the arrows, space for Space or
// Return, E for Escape; h, s and o walk by arrows to the first panel at
// home, the first empty slot and the first filled slot; f carries the
// first panel at home to the first empty slot by keys, and m by the mouse
// to the focused slot.
void play(Game& game, const std::string& script)
{
    for (const char key : script) {
        switch (key) {
        case 'L': moveBoardFocus(game, Direction::Left); break;
        case 'R': moveBoardFocus(game, Direction::Right); break;
        case 'U': moveBoardFocus(game, Direction::Up); break;
        case 'D': moveBoardFocus(game, Direction::Down); break;
        case ' ': takeOrDropAtFocus(game); break;
        case 'E': sendHeldHome(game); break;
        case 'h':
        case 's':
        case 'o': {
            const auto place = firstPlace(game, key != 'h', key == 'o');
            QVERIFY(place);
            QVERIFY(arrowTo(game, *place));
            break;
        }
        case 'f': play(game, "h s "); break;
        case 'm': {
            const auto panel = firstPlace(game, false, false);
            const auto slot = focusedPlace(game);
            QVERIFY(panel && slot && slot->role == Role::Img2);
            QVERIFY(placePanels(game, {{panel->index, slot->index}}));
            break;
        }
        default: QFAIL("unknown key in the script");
        }
    }
}

QStringList said(const Announcement& a)
{
    return texts(a.notice);
}

}  // namespace

class AnnouncementTest : public QObject {
    Q_OBJECT
private slots:
    void theKeysAreToldWhatTheyDid_data();
    void theKeysAreToldWhatTheyDid();
    void newMessagesAndTheResultAreToldOnce_data();
    void newMessagesAndTheResultAreToldOnce();
    void aReaderMeetsWhatMatters();
    void theHeldPictureIsNamedWhileHeld();
};

void AnnouncementTest::theKeysAreToldWhatTheyDid_data()
{
    QTest::addColumn<std::string>("before");  // played before the first snapshot
    QTest::addColumn<std::string>("keys");    // played between the two
    QTest::addColumn<bool>("focusBefore");    // the board had the keyboard focus at each snapshot
    QTest::addColumn<bool>("focusAfter");
    QTest::addColumn<std::optional<ControlId>>("focus");
    QTest::addColumn<QStringList>("notice");
    const std::optional<ControlId> none;

    QTest::newRow("an arrow tells the place as the focus, and nothing more")
        << std::string() << std::string("R") << true << true << std::optional<ControlId>({Role::Img1, 0})
        << QStringList{};
    QTest::newRow("the board taking the focus tells its place")
        << std::string() << std::string() << false << true << std::optional<ControlId>({Role::Img1, 1})
        << QStringList{};
    QTest::newRow("an arrow at the row's end says nothing")
        << std::string() << std::string("L") << true << true << none << QStringList{};
    QTest::newRow("taking up names the picture") << std::string() << std::string(" ") << true << true << none
                                                 << QStringList{QStringLiteral("アイスクリームの絵を持ちました")};
    QTest::newRow("taking up from a slot names the picture")
        << std::string("fo") << std::string(" ") << true << true << none
        << QStringList{QStringLiteral("アイスクリームの絵を持ちました")};
    QTest::newRow("Escape on an empty slot names the picture sent home")
        << std::string(" s") << std::string("E") << true << true << none
        << QStringList{QStringLiteral("アイスクリームの絵を戻しました")};
    QTest::newRow("Escape on a slot holding another picture refuses nothing")
        << std::string("fh o") << std::string("E") << true << true << none
        << QStringList{QStringLiteral("コーヒーの絵を戻しました")};
    QTest::newRow("Escape on a picture at home names the picture sent home")
        << std::string(" R") << std::string("E") << true << true << none
        << QStringList{QStringLiteral("アイスクリームの絵を戻しました")};
    QTest::newRow("a drop on an empty slot says where the picture lies, then the next place")
        << std::string(" s") << std::string(" ") << true << true << std::optional<ControlId>({Role::Img1, 0})
        << QStringList{QStringLiteral("アイスクリームの絵をサンドウィッチの解答欄に置きました"),
                       QStringLiteral("コーヒーの絵")};
    QTest::newRow("a drop on a slot holding another picture is refused, naming the held one")
        << std::string("fh o") << std::string(" ") << true << true << none
        << QStringList{QStringLiteral("ここには置けません。コーヒーの絵を戻しました")};
    QTest::newRow("a drop on the slot it was taken from puts it back")
        << std::string("fo ") << std::string(" ") << true << true << none
        << QStringList{QStringLiteral("アイスクリームの絵を戻しました")};
    QTest::newRow("a drop on its own home cell puts it back")
        << std::string(" ") << std::string(" ") << true << true << none
        << QStringList{QStringLiteral("アイスクリームの絵を戻しました")};
    QTest::newRow("the last drop is confirmed with the message, as the focus leaves for Answer")
        << std::string("fffffh s") << std::string(" ") << true << false << none
        << QStringList{QStringLiteral("目玉焼きの絵をアヒルの解答欄に置きました"), lines(MsgAllPlaced)};
    QTest::newRow("a mouse drop onto the focused slot tells what it holds now")
        << std::string("s") << std::string("m") << true << true << none
        << QStringList{QStringLiteral("サンドウィッチの解答欄、アイスクリームの絵")};
    QTest::newRow("a mouse drop away from the board's focus is not told")
        << std::string("s") << std::string("m") << false << false << none << QStringList{};
}

void AnnouncementTest::theKeysAreToldWhatTheyDid()
{
    QFETCH(std::string, before);
    QFETCH(std::string, keys);
    QFETCH(bool, focusBefore);
    QFETCH(bool, focusAfter);
    QFETCH(std::optional<ControlId>, focus);
    QFETCH(QStringList, notice);
    TestGame t;
    twoRowBoard(t);
    play(t.game, before);
    if (QTest::currentTestFailed())
        return;
    const BoardSnapshot first = snapshotOf(t.game, focusBefore);
    play(t.game, keys);
    if (QTest::currentTestFailed())
        return;
    const Announcement a = announcement(first, snapshotOf(t.game, focusAfter));
    QCOMPARE(a.focus, focus);
    QCOMPARE(said(a), notice);
}

void AnnouncementTest::newMessagesAndTheResultAreToldOnce_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("event");      // Start, tick, Challenge, or Answer after placing every picture
    QTest::addColumn<bool>("swapFirstTwo");  // the board is answered with two pictures swapped
    QTest::addColumn<QStringList>("notice");
    const LevelRow first = *LevelTable(1);
    QTest::newRow("Start: the memorise message")
        << Phase::Beginner << 1 << QStringLiteral("Start") << false << QStringList{lines(MsgMemorize)};
    QTest::newRow("a tick while memorising: nothing")
        << Phase::Memorise << 1 << QStringLiteral("tick") << false << QStringList{};
    QTest::newRow("Challenge: the placing message")
        << Phase::Memorise << 1 << QStringLiteral("Challenge") << false << QStringList{lines(MsgPlacePanels)};
    QTest::newRow("Answer, all right: the message and the score")
        << Phase::Drag << 1 << QStringLiteral("Answer") << false
        << QStringList{lines(MsgLevelCleared(first.name, first.nextName)), QStringLiteral("正解 3/ 3")};
    QTest::newRow("Answer, two wrong: the message, the score and the wrong slots")
        << Phase::Drag << 2 << QStringLiteral("Answer") << true
        << QStringList{lines(MsgMissed), QStringLiteral("正解 4/ 6"), QStringLiteral("不正解：%1、%2")};
    QTest::newRow("the next Start: the message, not the score of a new board")
        << Phase::Result << 2 << QStringLiteral("Start") << false << QStringList{lines(MsgMemorize)};
}

void AnnouncementTest::newMessagesAndTheResultAreToldOnce()
{
    QFETCH(Phase, phase);
    QFETCH(int, level);
    QFETCH(QString, event);
    QFETCH(bool, swapFirstTwo);
    QFETCH(QStringList, notice);
    TestGame t;
    QVERIFY(reach(t, phase, static_cast<Int16>(level)));
    const BoardSnapshot before = snapshotOf(t.game, false);
    if (event == QLatin1String("Start")) {
        cmndStartClick(t.game);
    } else if (event == QLatin1String("tick")) {
        t.ticks(1);
    } else if (event == QLatin1String("Challenge")) {
        cmndCharengeClick(t.game);
    } else {
        const std::vector<std::pair<int, int>> drops = scoringDrops(t.game, swapFirstTwo);
        QVERIFY(placePanels(t.game, drops));
        const BoardSnapshot placed = snapshotOf(t.game, false);
        if (swapFirstTwo) {
            // The two swapped pictures lie on the slots of each other's names.
            const std::vector<ControlId> wrong = inReadingOrder(t.game.form, {{Role::Img2, drops[0].second},
                                                                              {Role::Img2, drops[1].second}});
            notice.back() = notice.back().arg(text(nameUnder(t.game.form, wrong[0])),
                                              text(nameUnder(t.game.form, wrong[1])));
        }
        cmndKaitoClick(t.game);
        const Announcement a = announcement(placed, snapshotOf(t.game, false));
        QCOMPARE(said(a), notice);
        return;
    }
    const Announcement a = announcement(before, snapshotOf(t.game, false));
    QCOMPARE(said(a), notice);
    QCOMPARE(a.focus, std::optional<ControlId>());
}

void AnnouncementTest::aReaderMeetsWhatMatters()
{
    TestGame t;
    QVERIFY(reach(t, Phase::Memorise, 2));
    const Form& form = t.game.form;
    for (int k = 0; k < kPictures; ++k)
        QVERIFY2(!readable(form, {Role::Img2, k}), "a slot with no name yet is not met while memorising");
    int pictures = 0;
    for (int i = 0; i < kPictures; ++i)
        pictures += readable(form, {Role::Img1, i});
    QCOMPARE(pictures, 6);

    cmndCharengeClick(t.game);
    const std::vector<std::pair<int, int>> drops = scoringDrops(t.game);
    QVERIFY(placePanels(t.game, drops));
    const ControlId onSlot{Role::Img1, drops[0].first};
    QVERIFY2(readable(form, onSlot), "before the answer a picture on a slot is met as itself");
    cmndKaitoClick(t.game);
    QVERIFY2(!readable(form, onSlot), "after the answer its slot names it");
    QVERIFY(readable(form, {Role::Img2, drops[0].second}));
    QVERIFY(readable(form, {Role::Img1, drops[0].first + kPictures}));
    QVERIFY(spokenName(form, {Role::Img2, drops[0].second}).ends_with("、正解"));
}

void AnnouncementTest::theHeldPictureIsNamedWhileHeld()
{
    TestGame t;
    twoRowBoard(t);
    QCOMPARE(text(heldWords(t.game)), QString());
    const std::optional<ControlId> place = focusedPlace(t.game);
    QVERIFY(place);
    const std::string alone = spokenName(t.game.form, *place);
    QCOMPARE(placeName(t.game, *place), alone);
    play(t.game, " s");
    QCOMPARE(text(heldWords(t.game)), QStringLiteral("アイスクリームの絵を持っています"));
    const std::optional<ControlId> moved = focusedPlace(t.game);
    QVERIFY(moved);
    QCOMPARE(text(placeName(t.game, *moved)),
             text(spokenName(t.game.form, *moved)) + QStringLiteral("。アイスクリームの絵を持っています"));
    play(t.game, "E");
    QCOMPARE(text(heldWords(t.game)), QString());
    QCOMPARE(placeName(t.game, *moved), spokenName(t.game.form, *moved));
    QVERIFY(img1MouseDown(t.game, 0));
    QCOMPARE(text(heldWords(t.game)), QString());  // the mouse's drag shows itself
    QCOMPARE(placeName(t.game, *moved), spokenName(t.game.form, *moved));
}

QTEST_MAIN(AnnouncementTest)
#include "announcement_test.moc"
