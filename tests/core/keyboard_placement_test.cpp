#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "core/board_relations.h"
#include "core/challenge.h"
#include "core/deal.h"
#include "core/handlers.h"
#include "core/keyboard_placement.h"
#include "core/layout.h"
#include "core/messages.h"
#include "support/board_reading.h"
#include "support/control_name.h"
#include "support/control_rect.h"
#include "support/fake_platform.h"
#include "support/phase.h"
#include "support/text.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// The index is the panel's number and not the cell it lies in: on twoRowBoard the top left place
// is panelAt(1).
constexpr ControlId panelAt(int i)
{
    return {Role::Img1, i};
}
constexpr ControlId slotAt(int k)
{
    return {Role::Img2, k};
}

// A level-4 board being memorised, picture i on cell i:
//   p0 p1 p2 / p3 p4 p5 / p6 p7 p8 / p9 p10 p11
void memoriseBoard(TestGame& t)
{
    for (int i = 0; i < kPictures; ++i)
        t.random.push(i, kPictures);
    for (int i = 0; i < kPictures; ++i)
        t.random.push((i + 1) % kPictures, kPictures);
    startLevel(t, 4);
}

// Panels 1, 0 and 2 laid by the keys on slots 0, 1 and 2, emptying the
// first home row; the focus is left on panel 3.
const std::string kFirstRowPlaced = " RRR  RRR  RRR ";

// Presses keys on the board: L R U D for the arrows, ^ and v for PageUp and
// PageDown, < for Home, > for End, space for Space or Return, E for Escape.
void press(Game& game, const std::string& keys)
{
    for (const char key : keys) {
        switch (key) {
        case 'L': moveBoardFocus(game, Direction::Left); break;
        case 'R': moveBoardFocus(game, Direction::Right); break;
        case 'U': moveBoardFocus(game, Direction::Up); break;
        case 'D': moveBoardFocus(game, Direction::Down); break;
        case '^': moveBoardFocusToEnd(game, Direction::Up); break;
        case 'v': moveBoardFocusToEnd(game, Direction::Down); break;
        case '<': focusFirstAtHome(game); break;
        case '>': focusFirstEmptySlot(game); break;
        case ' ': takeOrDropAtFocus(game); break;
        case 'E': sendHeldHome(game); break;
        default: QFAIL("unknown key in the script");
        }
    }
}

// Where a panel lies, as a place of the board: its home cell's panel place
// when it is at home, the slot it lies on otherwise.
ControlId whereIs(const TestGame& t, int panel)
{
    // A panel that lies on no slot is reported as its own panel place wherever it is, so this
    // answer alone does not prove that it is back home. Tests that need that ask atHomeCell too.
    const auto slot = slotUnderPanel(t.game.form, panel);
    return slot ? slotAt(*slot) : panelAt(panel);
}

// Looks up the panel's home cell and compares its corner with that cell's stored corner. On
// twoRowBoard panel 1 belongs to cell 0. The comparison is exact, so a panel left even a fraction
// of a unit away does not count as home.
bool atHomeCell(TestGame& t, int panel)
{
    const Form1State& s = t.state();
    const auto cell = static_cast<std::size_t>(s.shuffledCell[static_cast<std::size_t>(panel)]);
    const Control& p = t.controls().img1[static_cast<std::size_t>(panel)];
    return p.left == s.homeX[cell] && p.top == s.homeY[cell];
}

// Everything a key could change.
struct Snapshot {
    // Takes in the whole panel array, so a key that moved a panel not in play at this level would
    // show up as well.
    std::vector<std::pair<float, float>> panels;
    Int16 placedCount = 0;
    std::string message;
    bool kaitoEnabled = false;
    // Pick-up and focus are recorded only as present or absent; which panel or place it is does
    // not enter the comparison.
    bool held = false;
    bool focusSet = false;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const Game& game)
{
    Snapshot s;
    for (const Control& p : game.form.controls.img1)
        s.panels.emplace_back(p.left, p.top);
    s.placedCount = game.form.state.placedCount;
    s.message = game.form.controls.lblMsg.caption;
    s.kaitoEnabled = game.form.controls.cmndKaito.enabled;
    s.held = game.pickUp.has_value();
    s.focusSet = game.boardFocus.has_value();
    return s;
}

// The point comes from where the control stands now, so panelAt(i) finds panel i even after it has
// been moved. The result is the panel taken, or empty if the press took none.
std::optional<int> mousePress(TestGame& t, ControlId place)
{
    const QPointF p = centreOf(control(t.form(), place));
    return pressAt(t.game, static_cast<float>(p.x()), static_cast<float>(p.y()));
}

// Gives only the point of release; no movement is played between press and release.
void mouseRelease(TestGame& t, ControlId place)
{
    const QPointF p = centreOf(control(t.form(), place));
    releaseAt(t.game, static_cast<float>(p.x()), static_cast<float>(p.y()));
}

}  // namespace

Q_DECLARE_METATYPE(rukimo::ControlId)
Q_DECLARE_METATYPE(std::optional<rukimo::KeyHoldEnd>)

class KeyboardPlacementTest : public QObject {
    Q_OBJECT
private slots:
    void arrowsMoveAlongRowsAndColumnsAsThePlacesStand_data();
    void arrowsMoveAlongRowsAndColumnsAsThePlacesStand();
    void spaceAndEscapePickUpAndDropByTheMouseRules_data();
    void spaceAndEscapePickUpAndDropByTheMouseRules();
    void afterADropTheFocusGoesToTheNearestPictureAtHome_data();
    void afterADropTheFocusGoesToTheNearestPictureAtHome();
    void theLastDropLeavesTheFocusOnItsSlot();
    void whileMemorisingTheArrowsWalkThePicturesOnly_data();
    void whileMemorisingTheArrowsWalkThePicturesOnly();
    void whileMemorisingSpaceAndEscapeChangeNothingAndTheChallengeStartsAfresh();
    void theFocusFollowsAPanelLaidOnASlotAndStartsAfreshOnTheNextBoard();
    void mouseAndKeysNeverHoldTwoPanels();
    void answeringWhileAKeyHoldsAPanelFromASlotLetsItGoWhereItLies();
    void keysOutsideMemorisingAndTheDragPhaseChangeNothing_data();
    void keysOutsideMemorisingAndTheDragPhaseChangeNothing();
    void aWholeBoardPlacedByKeysAloneScoresAsTheMouseWould_data();
    void aWholeBoardPlacedByKeysAloneScoresAsTheMouseWould();
};

void KeyboardPlacementTest::arrowsMoveAlongRowsAndColumnsAsThePlacesStand_data()
{
    QTest::addColumn<std::string>("setup");  // keys pressed first, to lay panels on slots
    QTest::addColumn<std::string>("keys");
    QTest::addColumn<ControlId>("focused");
    const std::string none;
    // Panel 0 laid on slot 1 leaves home cell 1 empty.
    const std::string panelZeroOnSlotOne = "R RRR ";
    QTest::newRow("first place in reading order") << none << none << panelAt(1);
    QTest::newRow("right along the home row") << none << std::string("R") << panelAt(0);
    QTest::newRow("right across to the answer grid") << none << std::string("RRR") << slotAt(0);
    QTest::newRow("stops at the row's end") << none << std::string("RRRRRRRR") << slotAt(2);
    QTest::newRow("stops at the row's start") << none << std::string("L") << panelAt(1);
    QTest::newRow("left back from the answer grid") << none << std::string("RRRL") << panelAt(2);
    QTest::newRow("down a home column") << none << std::string("RD") << panelAt(4);
    QTest::newRow("down a slot column") << none << std::string("RRRRD") << slotAt(4);
    QTest::newRow("stops at the column's end") << none << std::string("DDD") << panelAt(3);
    QTest::newRow("up a slot column") << none << std::string("RRRRRDU") << slotAt(2);
    QTest::newRow("a row skips an empty home cell") << panelZeroOnSlotOne << std::string("LLLLR") << panelAt(2);
    QTest::newRow("a slot holding a panel keeps its place in the row")
        << panelZeroOnSlotOne << std::string("RR") << slotAt(1);
    QTest::newRow("up finds nothing above an empty home cell")
        << panelZeroOnSlotOne << std::string("LLLLDRU") << panelAt(4);
    QTest::newRow("left from a slot of an emptied row goes to the nearest picture at home")
        << kFirstRowPlaced << std::string("RRRUL") << panelAt(5);
    QTest::newRow("left from a slot of an emptied row takes the slots first")
        << kFirstRowPlaced << std::string("RRRURL") << slotAt(0);
    QTest::newRow("left from a slot of a row with pictures keeps to the row")
        << kFirstRowPlaced << std::string("RRRL") << panelAt(5);
    QTest::newRow("page down goes to the column's last place") << none << std::string("RRRv") << slotAt(3);
    QTest::newRow("page up goes to the column's first place") << none << std::string("RRRDR^") << slotAt(1);
    QTest::newRow("page up at the top stays") << none << std::string("R^") << panelAt(0);
    QTest::newRow("home goes to the first picture at home") << none << std::string("RRRRD<") << panelAt(1);
    QTest::newRow("home skips the emptied cells") << kFirstRowPlaced << std::string("RRRR<") << panelAt(3);
    QTest::newRow("end goes to the first empty slot") << none << std::string(">") << slotAt(0);
    QTest::newRow("end skips the taken slots") << kFirstRowPlaced << std::string(">") << slotAt(3);
}

void KeyboardPlacementTest::arrowsMoveAlongRowsAndColumnsAsThePlacesStand()
{
    QFETCH(std::string, setup);
    QFETCH(std::string, keys);
    QFETCH(ControlId, focused);
    TestGame t;
    twoRowBoard(t);
    press(t.game, setup);
    press(t.game, keys);
    QCOMPARE(focusedPlace(t.game), std::optional<ControlId>(focused));
}

void KeyboardPlacementTest::spaceAndEscapePickUpAndDropByTheMouseRules_data()
{
    QTest::addColumn<std::string>("keys");
    QTest::addColumn<int>("panel");  // the panel looked at afterwards
    QTest::addColumn<ControlId>("lies");
    QTest::addColumn<int>("placed");
    QTest::addColumn<int>("held");                         // the panel the keys hold afterwards, -1 for none
    QTest::addColumn<std::optional<KeyHoldEnd>>("ended");  // how the keys' last hold ended
    const std::optional<KeyHoldEnd> holding;
    const auto laid = std::optional<KeyHoldEnd>(KeyHoldEnd::LaidOnSlot);
    const auto refused = std::optional<KeyHoldEnd>(KeyHoldEnd::Refused);
    const auto escaped = std::optional<KeyHoldEnd>(KeyHoldEnd::Escaped);
    const auto putBack = std::optional<KeyHoldEnd>(KeyHoldEnd::PutBack);

    QTest::newRow("space at home picks up, nothing moves")
        << std::string(" ") << 1 << panelAt(1) << 0 << 1 << holding;
    QTest::newRow("space on an empty slot drops there") << std::string(" RRR ") << 1 << slotAt(0) << 1 << -1 << laid;
    QTest::newRow("space on an empty slot picks up nothing")
        << std::string("RRR ") << 1 << panelAt(1) << 0 << -1 << holding;
    const std::string ontoTakenSlot = "R RRR LLLL RRR ";
    QTest::newRow("on a taken slot it goes home") << ontoTakenSlot << 1 << panelAt(1) << 1 << -1 << refused;
    QTest::newRow("the taken slot keeps its panel") << ontoTakenSlot << 0 << slotAt(1) << 1 << -1 << refused;
    QTest::newRow("on another panel at home it goes home")
        << std::string(" R ") << 1 << panelAt(1) << 0 << -1 << putBack;
    QTest::newRow("on itself it goes home") << std::string("  ") << 1 << panelAt(1) << 0 << -1 << putBack;
    QTest::newRow("picked up again from its slot") << std::string(" RRR RR ") << 1 << slotAt(0) << 0 << 1 << holding;
    QTest::newRow("back on the slot it was taken from it goes home")
        << std::string(" RRR RR  ") << 1 << panelAt(1) << 0 << -1 << putBack;
    QTest::newRow("moved from slot to slot") << std::string(" RRR RR R ") << 1 << slotAt(1) << 1 << -1 << laid;
    QTest::newRow("escape sends it home from a slot")
        << std::string(" RRR RR E") << 1 << panelAt(1) << 0 << -1 << escaped;
    QTest::newRow("escape sends it home from home") << std::string(" RRE") << 1 << panelAt(1) << 0 << -1 << escaped;
    QTest::newRow("escape on a taken slot sends it home, refusing nothing")
        << std::string("R RRR LLLL RRRE") << 1 << panelAt(1) << 1 << -1 << escaped;
    QTest::newRow("escape with nothing held") << std::string(" RRR E") << 1 << slotAt(0) << 1 << -1 << laid;
}

void KeyboardPlacementTest::spaceAndEscapePickUpAndDropByTheMouseRules()
{
    QFETCH(std::string, keys);
    QFETCH(int, panel);
    QFETCH(ControlId, lies);
    QFETCH(int, placed);
    QFETCH(int, held);
    QFETCH(std::optional<KeyHoldEnd>, ended);
    TestGame t;
    twoRowBoard(t);
    press(t.game, keys);

    QCOMPARE(whereIs(t, panel), lies);
    if (lies.role == Role::Img1)
        QVERIFY(atHomeCell(t, panel));
    QCOMPARE(static_cast<int>(t.state().placedCount), placed);
    QCOMPARE(t.game.pickUp ? t.game.pickUp->panel : -1, held);
    QCOMPARE(heldByKey(t.game), held >= 0);
    QCOMPARE(t.game.keyHoldEnd, ended);
    QCOMPARE(bytes(t.controls().lblMsg.caption), bytes(MsgPlacePanels));
    QVERIFY(!t.controls().cmndKaito.enabled);
}

void KeyboardPlacementTest::afterADropTheFocusGoesToTheNearestPictureAtHome_data()
{
    QTest::addColumn<std::string>("keys");
    QTest::addColumn<ControlId>("focused");
    QTest::newRow("a drop on an empty slot: the next cell's picture") << std::string(" RRR ") << panelAt(0);
    QTest::newRow("two as near: the later cell's") << std::string("R RRR ") << panelAt(2);
    QTest::newRow("none after it: the nearest before it") << std::string("DRR RRR ") << panelAt(4);
    QTest::newRow("past emptied cells") << kFirstRowPlaced << panelAt(3);
    QTest::newRow("moved from slot to slot: nearest to its home cell") << std::string(" RRR RR R ") << panelAt(0);
    QTest::newRow("a drop on a taken slot: the focus stays") << std::string("R RRR LLLL RRR ") << slotAt(1);
    QTest::newRow("a drop on a picture at home: the focus stays") << std::string(" R ") << panelAt(0);
    QTest::newRow("a drop on itself: the focus stays") << std::string("  ") << panelAt(1);
}

void KeyboardPlacementTest::afterADropTheFocusGoesToTheNearestPictureAtHome()
{
    QFETCH(std::string, keys);
    QFETCH(ControlId, focused);
    TestGame t;
    twoRowBoard(t);
    press(t.game, keys);
    QVERIFY(!t.game.pickUp);
    QCOMPARE(focusedPlace(t.game), std::optional<ControlId>(focused));
}

void KeyboardPlacementTest::theLastDropLeavesTheFocusOnItsSlot()
{
    TestGame t;
    twoRowBoard(t);
    std::vector<std::pair<int, int>> drops = scoringDrops(t.game);
    const auto [lastPanel, lastSlot] = drops.back();
    drops.pop_back();
    QVERIFY(placePanels(t.game, drops));
    press(t.game, "< > ");
    QCOMPARE(whereIs(t, lastPanel), slotAt(lastSlot));
    QVERIFY(t.controls().cmndKaito.enabled);
    QCOMPARE(focusedPlace(t.game), std::optional<ControlId>(slotAt(lastSlot)));
}

void KeyboardPlacementTest::whileMemorisingTheArrowsWalkThePicturesOnly_data()
{
    QTest::addColumn<std::string>("keys");
    QTest::addColumn<ControlId>("focused");
    QTest::newRow("first picture in reading order") << std::string() << panelAt(0);
    QTest::newRow("right along the row") << std::string("R") << panelAt(1);
    QTest::newRow("right stops at the row's end, short of the slots") << std::string("RRRR") << panelAt(2);
    QTest::newRow("left stops at the row's start") << std::string("L") << panelAt(0);
    QTest::newRow("down to the next row") << std::string("RD") << panelAt(4);
    QTest::newRow("up a row") << std::string("RDDU") << panelAt(4);
    QTest::newRow("down stops at the bottom row") << std::string("DDDD") << panelAt(9);
    QTest::newRow("page down to the bottom row") << std::string("Rv") << panelAt(10);
    QTest::newRow("page up to the top row") << std::string("RRv^") << panelAt(2);
    QTest::newRow("home: the first picture") << std::string("RD<") << panelAt(0);
    QTest::newRow("end: the last picture") << std::string(">") << panelAt(11);
}

void KeyboardPlacementTest::whileMemorisingTheArrowsWalkThePicturesOnly()
{
    QFETCH(std::string, keys);
    QFETCH(ControlId, focused);
    TestGame t;
    memoriseBoard(t);
    QVERIFY(memorising(t.game));
    for (const char key : keys) {
        press(t.game, std::string(1, key));
        const std::optional<ControlId> at = focusedPlace(t.game);
        QVERIFY(at && at->role == Role::Img1 && inPlay(t.state(), at->index));
    }
    QCOMPARE(focusedPlace(t.game), std::optional<ControlId>(focused));
}

void KeyboardPlacementTest::whileMemorisingSpaceAndEscapeChangeNothingAndTheChallengeStartsAfresh()
{
    TestGame t;
    memoriseBoard(t);
    press(t.game, "RD");
    const Snapshot before = snapshot(t.game);
    press(t.game, " E  E");
    QCOMPARE(snapshot(t.game), before);
    QCOMPARE(focusedPlace(t.game), std::optional<ControlId>(panelAt(4)));

    // The challenge shuffles the panels: the focus starts on the first place.
    cmndCharengeClick(t.game);
    QVERIFY(!memorising(t.game));
    QCOMPARE(focusedPlace(t.game), std::optional<ControlId>(boardPlaces(t.form()).front()));
    QCOMPARE(keyPlaces(t.game), boardPlaces(t.form()));
}

void KeyboardPlacementTest::theFocusFollowsAPanelLaidOnASlotAndStartsAfreshOnTheNextBoard()
{
    TestGame t;
    twoRowBoard(t);
    press(t.game, "R");
    QCOMPARE(mousePress(t, panelAt(0)), std::optional<int>(0));
    mouseRelease(t, slotAt(2));
    QCOMPARE(focusedPlace(t.game), std::optional<ControlId>(slotAt(2)));

    QVERIFY(placePanels(t.game, scoringDrops(t.game)));
    // Left on a slot that the next board has in play too, the focus must
    // not carry over to it.
    QVERIFY(arrowTo(t.game, slotAt(2)));
    cmndKaitoClick(t.game);
    QVERIFY(!focusedPlace(t.game));
    cmndStartClick(t.game);
    cmndCharengeClick(t.game);
    // Home cell 0 always holds a panel after the challenge.
    const std::optional<ControlId> first = focusedPlace(t.game);
    QVERIFY(first && first->role == Role::Img1);
    const Control& c = control(t.form(), *first);
    QCOMPARE(c.left, designHomeX(0));
    QCOMPARE(c.top, designCellY(0));
}

void KeyboardPlacementTest::mouseAndKeysNeverHoldTwoPanels()
{
    TestGame t;
    twoRowBoard(t);

    // The keys hold panel 1: the mouse can neither take another nor let it go.
    press(t.game, " ");
    QVERIFY(!mousePress(t, panelAt(0)));
    mouseRelease(t, slotAt(0));
    cancelDrag(t.game);
    QVERIFY(heldByKey(t.game));
    QCOMPARE(t.game.pickUp->panel, 1);
    QCOMPARE(whereIs(t, 1), panelAt(1));
    press(t.game, "RRR ");
    QCOMPARE(whereIs(t, 1), slotAt(0));
    QCOMPARE(static_cast<int>(t.state().placedCount), 1);

    // The mouse holds panel 2: Space and Escape leave it to the mouse.
    QCOMPARE(mousePress(t, panelAt(2)), std::optional<int>(2));
    press(t.game, "RRR");
    QCOMPARE(focusedPlace(t.game), std::optional<ControlId>(slotAt(1)));
    press(t.game, " E");
    QVERIFY(t.game.pickUp && !t.game.pickUp->byKey);
    QCOMPARE(t.game.pickUp->panel, 2);
    QCOMPARE(whereIs(t, 2), panelAt(2));
    mouseRelease(t, slotAt(1));
    QCOMPARE(whereIs(t, 2), slotAt(1));
    QVERIFY(!t.game.pickUp);
    QCOMPARE(static_cast<int>(t.state().placedCount), 2);
}

void KeyboardPlacementTest::answeringWhileAKeyHoldsAPanelFromASlotLetsItGoWhereItLies()
{
    TestGame t;
    twoRowBoard(t);
    QVERIFY(placePanels(t.game, scoringDrops(t.game)));
    // Slot 0 holds panel 1 on this board, so Space takes a panel that has already been placed.
    QVERIFY(arrowTo(t.game, slotAt(0)));
    press(t.game, " ");
    QVERIFY(heldByKey(t.game));
    // Taking the panel lowers the count to 5, but the button and the message change only later, so
    // the answer can be clicked in this state.
    QCOMPARE(static_cast<int>(t.state().placedCount), 5);
    QVERIFY(t.controls().cmndKaito.enabled);
    QCOMPARE(bytes(t.controls().lblMsg.caption), bytes(MsgAllPlaced));

    cmndKaitoClick(t.game);
    // The answer first lets go of the panel on the slot it never left. It counts again, and the
    // score is 6 of 6 rather than 5.
    QVERIFY(!t.game.pickUp);
    QCOMPARE(static_cast<int>(t.state().placedCount), 6);
    QCOMPARE(whereIs(t, 1), slotAt(0));
    QCOMPARE(bytes(t.controls().lblScore.caption), QByteArray(" 6/ 6 "));
}

void KeyboardPlacementTest::keysOutsideMemorisingAndTheDragPhaseChangeNothing_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::newRow("title") << Phase::Title;
    QTest::newRow("beginner board") << Phase::Beginner;
    QTest::newRow("after the answer") << Phase::Result;
    QTest::newRow("program ended") << Phase::Ended;
}

void KeyboardPlacementTest::keysOutsideMemorisingAndTheDragPhaseChangeNothing()
{
    QFETCH(Phase, phase);
    TestGame t;
    switch (phase) {
    case Phase::Title:
    case Phase::Beginner: QVERIFY(reach(t, phase, 2)); break;
    case Phase::Memorise:
    case Phase::Drag: QFAIL("the keys' own phases are not rows here"); break;
    case Phase::Result:
        twoRowBoard(t);
        QVERIFY(placePanels(t.game, scoringDrops(t.game, true)));
        cmndKaitoClick(t.game);
        break;
    case Phase::Ended:
        twoRowBoard(t);
        t.game.ended = true;
        break;
    }
    const Snapshot before = snapshot(t.game);
    press(t.game, "LRUD RD E  ^v<>");
    QCOMPARE(snapshot(t.game), before);
    QVERIFY(!focusedPlace(t.game));
}

void KeyboardPlacementTest::aWholeBoardPlacedByKeysAloneScoresAsTheMouseWould_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("oneMiss");
    for (const int level : {1, 2, 3, 4}) {
        QTest::newRow(qPrintable(QStringLiteral("level %1, all right").arg(level))) << level << false;
        QTest::newRow(qPrintable(QStringLiteral("level %1, two swapped").arg(level))) << level << true;
    }
}

void KeyboardPlacementTest::aWholeBoardPlacedByKeysAloneScoresAsTheMouseWould()
{
    QFETCH(int, level);
    QFETCH(bool, oneMiss);
    TestGame t;
    startLevel(t, static_cast<Int16>(level));
    cmndCharengeClick(t.game);
    // Each panel is carried once, so it is still at home when the arrows look for it. Its home
    // cell then stays empty and its slot is filled, and later routes have to cope with both.
    for (const auto& [panel, slot] : scoringDrops(t.game, oneMiss)) {
        QVERIFY(arrowTo(t.game, panelAt(panel)));
        press(t.game, " ");
        QVERIFY(arrowTo(t.game, slotAt(slot)));
        press(t.game, " ");
        QCOMPARE(whereIs(t, panel), slotAt(slot));
    }
    QVERIFY(t.controls().cmndKaito.enabled);
    QCOMPARE(bytes(t.controls().lblMsg.caption), bytes(MsgAllPlaced));
    cmndKaitoClick(t.game);
    // A level has three panels for each step, from 3 at level 1 to 12 at level 4. Swapping two
    // panels spoils both, so level 2 with a miss gives 4 of 6.
    const int total = 3 * level;
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    QCOMPARE(lastResult(t.form()), (std::optional<BoardResult>({oneMiss ? total - 2 : total, total})));
}

// Builds a main without an application object. The moc output is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_APPLESS_MAIN(KeyboardPlacementTest)
#include "keyboard_placement_test.moc"
