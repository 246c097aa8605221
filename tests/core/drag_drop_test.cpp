/*
 * Plays the drag phase of the game and checks which control a point hits, where a dropped panel
 * ends up, and how the placed count, the message and the Answer button follow. Most tests start
 * from one scripted beginner board whose pixel positions are known, so their tables can name exact
 * points. Drags go either through pressAt, which looks for a panel under the point, or straight to
 * img1MouseDown, and both end with releaseAt. A last test plays random drags on seeded boards and
 * checks the board's invariants after every drop.
 */
#include <QPoint>
#include <QTest>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <vector>

#include "core/challenge.h"
#include "core/deal.h"
#include "core/drag_drop.h"
#include "core/handlers.h"
#include "core/hit_test.h"
#include "core/layout.h"
#include "core/messages.h"
#include "support/board_invariants.h"
#include "support/control_name.h"
#include "support/control_rect.h"
#include "support/fake_platform.h"
#include "support/phase.h"
#include "support/text.h"

using namespace rukimo;
using namespace rukimo::testing;

// Lets ControlId be the type of a test data column. The macro has to stand at global scope,
// outside every namespace, with the type's full name.
Q_DECLARE_METATYPE(rukimo::ControlId)

namespace {

QPoint at(const Control& c)
{
    return rectOf(c).topLeft();
}

// Returns the live control, so a test sees its position change after a drop. Indices 0 to 11 are
// the panels the player drags; the answer copies follow from kPictures on.
Control& panel(TestGame& t, int i)
{
    return t.controls().img1[static_cast<std::size_t>(i)];
}

// The beginner board that the tables below point into. Picture i is
// memorised on cell i, so answer slot i stands on answer cell i. After the
// challenge:
//   home grid:   panel 1 at (16, 72), panel 0 at (104, 72), panel 2 at (192, 72)
//   slot labels: picture 1's name under answer cell 0, picture 2's under
//                cell 1, picture 0's under cell 2
void dealAndChallengeBeginnerBoard(TestGame& t)
{
    for (int i = 0; i < kPictures; ++i)
        t.random.push(i, kPictures);
    // Picture i gets name i + 1, and picture 11 wraps round to name 0. The shift matters for
    // picture 0, which would have its own name refused and would then take a draw meant for
    // picture 1.
    for (int i = 0; i < kPictures; ++i)
        t.random.push((i + 1) % kPictures, kPictures);
    // The challenge draws from 0 to lastCell - 1 and adds 1, so draw 1 means cell 2. Picture 1
    // gets no draw in either pass and ends on cell 0, which is why three pictures need only two
    // draws per pass.
    t.random.push(1, 2);  // picture 0's name under answer cell 2
    t.random.push(0, 2);  // picture 2's name under answer cell 1
    t.random.push(0, 2);  // panel 0 to home cell 1
    t.random.push(1, 2);  // panel 2 to home cell 2
    // The deal takes the first 24 draws and the challenge the last four, so the whole script must
    // be pushed before this call.
    startLevel(t, 1);
    cmndCharengeClick(t.game);
}

// A press at the centre of a panel and its release at (x, y), delivered as
// the window does.
bool dragTo(TestGame& t, int index, int x, int y)
{
    // The press point is taken from where the panel lies now, so the same call picks it up from
    // its home cell or from a slot.
    const Control& p = t.controls().img1[static_cast<std::size_t>(index)];
    const float centreX = p.left + static_cast<float>(kFrameWidth / 2);
    const float centreY = p.top + static_cast<float>(kFrameHeight / 2);
    // pressAt yields no index when no drag begins. That too differs from the wanted index, so a
    // covered or undraggable panel gives false and no release is sent.
    if (pressAt(t.game, centreX, centreY) != index)
        return false;
    releaseAt(t.game, static_cast<float>(x), static_cast<float>(y));
    return true;
}

// The beginner board with panel 2 dropped on slot 0, which leaves home cell 2
// empty and slots 1 and 2 empty.
void panelTwoOnSlotZero(TestGame& t)
{
    dealAndChallengeBeginnerBoard(t);
    // (380, 100) lies inside slot 0, which spans x 352 to 424 and y 72 to 128.
    dragTo(t, 2, 380, 100);
}

// Every panel of the beginner board on the slot above its own name.
void beginnerBoardAllPlaced(TestGame& t)
{
    dealAndChallengeBeginnerBoard(t);
    // Picture 0's name stands under answer cell 2, picture 1's under cell 0 and picture 2's under
    // cell 1. The three drops therefore give a board that is both full and correct, with panel 2
    // at (448, 72).
    dragTo(t, 0, 580, 100);
    dragTo(t, 1, 380, 100);
    dragTo(t, 2, 480, 100);
}

// Draws that deal a random board at the given lastCell and shuffle it,
// each draw landing on a free cell or name at its first try.
void scriptRandomBoard(FixedDraws& draws, std::mt19937& gen, int lastCell)
{
    std::array<int, kPictures> order{};
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), gen);
    for (const int cell : order)
        draws.push(cell, kPictures);
    // Name 0 for picture 0 would be refused and drawn again, and the extra draw would put every
    // later one out of step. The order is shuffled until that case is gone.
    do {
        std::shuffle(order.begin(), order.end(), gen);
    } while (order[0] == 0);  // the coffee cup never keeps its own name
    for (const int name : order)
        draws.push(name, kPictures);
    // The first pass scripts the names under the slots, the second the panels on the home grid.
    // Each needs lastCell draws, because one picture takes cell 0 without a draw. At lastCell 11
    // the script holds 12 + 12 + 11 + 11 = 46 draws.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> cells(static_cast<std::size_t>(lastCell));
        std::iota(cells.begin(), cells.end(), 1);
        std::shuffle(cells.begin(), cells.end(), gen);
        for (const int cell : cells)
            draws.push(cell - 1, lastCell);
    }
}

// The distribution includes both ends, hence n - 1; n must be at least 1. The standard fixes the
// numbers mt19937 gives but not how a distribution uses them, so a seed may play differently with
// another standard library.
int below(std::mt19937& gen, int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(gen);
}

QPoint inCell(std::mt19937& gen, float left, float top)
{
    return QPoint(static_cast<int>(left) + below(gen, kFrameWidth), static_cast<int>(top) + below(gen, kFrameHeight));
}

QPoint inClientArea(std::mt19937& gen)
{
    return QPoint(below(gen, kClientWidth), below(gen, kClientHeight));
}

// Exact comparison of floats works here because a panel dropped on an empty slot ends at that
// slot's own left and top.
bool liesOn(const Control& frame, const Control& slot)
{
    return frame.left == slot.left && frame.top == slot.top;
}

// The list must not be empty, since below() needs a range of at least 1.
const Control& anyOf(std::mt19937& gen, const std::vector<const Control*>& controls)
{
    return *controls[static_cast<std::size_t>(below(gen, static_cast<int>(controls.size())))];
}

// Most presses aim at a shown panel, often one still on the home grid; the
// rest fall anywhere.
QPoint pressPoint(std::mt19937& gen, const Controls& c)
{
    // Kinds 0 to 2 aim at a panel on the home grid, 3 to 5 at any shown panel, and 6 and 7
    // anywhere. Once no panel is left at home, kinds 0 to 2 fall through to the second choice.
    const int kind = below(gen, 8);
    std::vector<const Control*> shown;
    std::vector<const Control*> atHome;
    for (std::size_t i = 0; i < kPictures; ++i) {
        if (c.img1[i].shown)
            shown.push_back(&c.img1[i]);
        if (c.img1[i].shown && c.img1[i].left <= kAnswerGridLeft)
            atHome.push_back(&c.img1[i]);
    }
    if (kind < 3 && !atHome.empty()) {
        const Control& target = anyOf(gen, atHome);
        return inCell(gen, target.left, target.top);
    }
    if (kind < 6) {
        const Control& target = anyOf(gen, shown);
        return inCell(gen, target.left, target.top);
    }
    return inClientArea(gen);
}

// Releases aim now at an empty slot, as a player filling the board would,
// now at any answer or home cell, anywhere, or outside the client area.
QPoint releasePoint(std::mt19937& gen, const Controls& c)
{
    // Out of twenty, 0 to 10 aim at an empty slot, 11 and 12 at any answer cell, 13 and 14 at any
    // home cell, 15 to 17 anywhere inside, and 18 and 19 outside. With no empty slot left, the
    // first group falls through to any answer cell. The cell is drawn from all twelve, so it may
    // be out of play.
    const int kind = below(gen, 20);
    const int cell = below(gen, kPictures);
    if (kind < 11) {
        std::vector<const Control*> empty;
        for (const Control& slot : c.img2) {
            // Only the first kPictures frames can fill a slot; the answer copies behind them in
            // img1 are left out.
            if (slot.shown && std::none_of(c.img1.begin(), c.img1.begin() + kPictures,
                                           [&](const Control& frame) { return liesOn(frame, slot); }))
                empty.push_back(&slot);
        }
        if (!empty.empty()) {
            const Control& target = anyOf(gen, empty);
            return inCell(gen, target.left, target.top);
        }
    }
    if (kind < 13)
        return inCell(gen, designSlotX(cell), designCellY(cell));
    if (kind < 15)
        return inCell(gen, designHomeX(cell), designCellY(cell));
    if (kind < 18)
        return inClientArea(gen);
    // One coordinate lies 1 to 40 pixels outside the client area, while the other stays within its
    // range. The first draw picks the axis and the next one the side.
    if (below(gen, 2) == 0)
        return QPoint(below(gen, 2) == 0 ? -1 - below(gen, 40) : kClientWidth + below(gen, 40),
                      below(gen, kClientHeight));
    return QPoint(below(gen, kClientWidth),
                  below(gen, 2) == 0 ? -1 - below(gen, 40) : kClientHeight + below(gen, 40));
}

}  // namespace

// Where a test calls img1MouseDown itself, it skips the hit test and checks the handler alone; its
// result tells whether a drag began.
class DragDropTest : public QObject {
    Q_OBJECT
private slots:
    void theBeginnerBoardLiesAsTheTablesExpect();
    void hitTestFindsTheTopmostShownControl_data();
    void hitTestFindsTheTopmostShownControl();
    void aLongLevelNameTakesPressesAndDropsOverAnswerCellZero();
    void whereADropEnds_data();
    void whereADropEnds();
    void onlyTheThirdDropAtLevelOneEnablesAnswer();
    void aPickUpWithEveryPanelPlacedChangesNothingUntilTheDropSendsItHome_data();
    void aPickUpWithEveryPanelPlacedChangesNothingUntilTheDropSendsItHome();
    void movingFromSlotToSlotUncountsAtPickUpAndCountsAtDrop();
    void pressesOutsideTheDragPhaseDoNothing_data();
    void pressesOutsideTheDragPhaseDoNothing();
    void answerCopiesNeverDrag_data();
    void answerCopiesNeverDrag();
    void answerPressedMidDragKeepsTheVerdictAndTheCount_data();
    void answerPressedMidDragKeepsTheVerdictAndTheCount();
    void aDragBegunOnAnEarlierBoardDropsNothingOnTheNextOne_data();
    void aDragBegunOnAnEarlierBoardDropsNothingOnTheNextOne();
    void countAndAnswerButtonStayTrueOverRandomPlay_data();
    void countAndAnswerButtonStayTrueOverRandomPlay();
};

// Guards the scripted board that the tables rely on. If this test fails, the pixel positions in
// the other tests no longer mean what their row names say.
void DragDropTest::theBeginnerBoardLiesAsTheTablesExpect()
{
    TestGame t;
    dealAndChallengeBeginnerBoard(t);
    QVERIFY(t.random.exhausted());
    QCOMPARE(at(panel(t, 0)), QPoint(104, 72));
    QCOMPARE(at(panel(t, 1)), QPoint(16, 72));
    QCOMPARE(at(panel(t, 2)), QPoint(192, 72));
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(at(t.controls().img2[i]), QPoint(352 + 96 * static_cast<int>(i), 72));
    // The labels show the shuffle of the names: picture 0's label stands at x 544, under answer
    // cell 2, although its slot is on cell 0. Each label starts 60 pixels below the top of its
    // slot.
    QCOMPARE(at(t.controls().lbl2[0]), QPoint(544, 132));
    QCOMPARE(at(t.controls().lbl2[1]), QPoint(352, 132));
    QCOMPARE(at(t.controls().lbl2[2]), QPoint(448, 132));
    QVERIFY(t.state().dragEnabled);
}

void DragDropTest::hitTestFindsTheTopmostShownControl_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("buttonsEnabled");
    QTest::addColumn<ControlId>("expected");
    // Takes the expected control before the button flag, so that most rows can leave the flag out,
    // and streams the values in the order in which the columns were added.
    const auto row = [](const char* name, int x, int y, ControlId expected, bool buttonsEnabled = false) {
        QTest::newRow(name) << x << y << buttonsEnabled << expected;
    };
    // A default ControlId is what the hit test gives when no shown control lies under the point.
    const ControlId background{};
    row("empty slot, top-left border pixel", 448, 72, {Role::Img2, 1});
    // The far border belongs to the frame: a slot at 448 is hit up to and including 520, and 521
    // is already background.
    row("empty slot, bottom-right border pixel", 520, 128, {Role::Img2, 1});
    row("empty slot, inside", 580, 100, {Role::Img2, 2});
    row("right of an empty slot", 521, 100, background);
    // Panel 2 and slot 0 share this position, and the panel lies on top, so the slot is not
    // reported.
    row("panel on a slot, top-left border pixel", 352, 72, {Role::Img1, 2});
    row("panel on a slot, bottom-right border pixel", 424, 128, {Role::Img1, 2});
    row("panel on a slot, right border", 424, 100, {Role::Img1, 2});
    row("panel on a slot, bottom border", 388, 128, {Role::Img1, 2});
    row("panel on a slot, inside", 388, 100, {Role::Img1, 2});
    row("panel on the home grid, top-left pixel", 16, 72, {Role::Img1, 1});
    row("panel on the home grid, bottom-right pixel", 176, 128, {Role::Img1, 0});
    row("between two home panels", 89, 100, background);
    // Panel 2 left home cell 2 for the slot. An empty home cell has no control of its own, so the
    // point is background.
    row("empty home cell, top-left pixel", 192, 72, background);
    row("empty home cell, inside", 228, 100, background);
    row("slot label, top-left pixel", 352, 132, {Role::Lbl2, 1});
    row("slot label, bottom-right pixel", 424, 156, {Role::Lbl2, 1});
    row("slot label under cell 1", 460, 140, {Role::Lbl2, 2});
    row("slot label under cell 2", 600, 150, {Role::Lbl2, 0});
    row("between a slot and its label", 400, 130, background);
    row("below a slot label", 400, 157, background);
    row("LblMsg, top-left pixel", 16, 8, {Role::LblMsg});
    row("LblMsg, bottom-right pixel", 528, 64, {Role::LblMsg});
    row("right of LblMsg", 529, 30, background);
    // The score "0 " has two code points, each 10 pixels wide, so the label covers x 571 to 590.
    // Unlike the frames, a label ends one pixel before left plus width.
    row("LblScore, top-left pixel", 571, 32, {Role::LblScore});
    row("LblScore, bottom-right pixel", 590, 51, {Role::LblScore});
    row("right of LblScore", 591, 40, background);
    row("LblSeikai, top-left pixel", 544, 8, {Role::LblSeikai});
    // Sized at load to its caption: two code points of the stand-in font.
    row("LblSeikai, bottom-right pixel", 563, 27, {Role::LblSeikai});
    row("right of LblSeikai", 564, 12, background);
    row("LblLevel, top-left pixel", 274, 80, {Role::LblLevel});
    row("LblLevel, bottom-right pixel", 293, 99, {Role::LblLevel});
    row("right of LblLevel", 294, 90, background);
    // A disabled button still takes the point, so it hides the background just as an enabled one
    // does.
    row("Start, disabled, top-left pixel", 280, 136, {Role::CmndStart});
    row("Start, disabled, bottom-right pixel", 336, 168, {Role::CmndStart});
    row("Start, enabled", 300, 150, {Role::CmndStart}, true);
    row("Challenge, disabled", 300, 200, {Role::CmndCharenge});
    row("Challenge, enabled", 300, 200, {Role::CmndCharenge}, true);
    row("Answer, disabled", 300, 250, {Role::CmndKaito});
    row("Answer, enabled", 300, 250, {Role::CmndKaito}, true);
    row("background between the grids", 300, 400, background);
    row("top-left corner of the client area", 0, 0, background);
    row("bottom-right corner of the client area", 630, 455, background);
    // The remaining rows point at controls that exist but are hidden, which must not be hit.
    row("hidden LblMsg2, left of LblMsg", 15, 30, background);
    row("hidden panel label", 30, 140, background);
    row("hidden panel out of play", 30, 180, background);
    row("hidden slot out of play", 360, 180, background);
    row("hidden credit banner", 345, 360, background);
}

void DragDropTest::hitTestFindsTheTopmostShownControl()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, buttonsEnabled);
    QFETCH(ControlId, expected);
    TestGame t;
    panelTwoOnSlotZero(t);
    // Set after the board is built, because dealing sets these flags itself.
    for (Control* button : {&t.controls().cmndStart, &t.controls().cmndCharenge, &t.controls().cmndKaito})
        button->enabled = buttonsEnabled;
    QCOMPARE(hitTest(t.game.form, static_cast<float>(x), static_cast<float>(y)), expected);
}

void DragDropTest::aLongLevelNameTakesPressesAndDropsOverAnswerCellZero()
{
    TestGame t;
    // Set before the level starts, so that the level's name is measured with it: three code points
    // of 32 pixels make the label 96 wide, covering x 274 to 369 and reaching over the slot that
    // begins at 352.
    t.platform.pixelsPerCodePoint = 32;
    startLevel(t, 4);
    cmndCharengeClick(t.game);
    const Control& level = t.controls().lblLevel;
    QCOMPARE(bytes(level.caption), QByteArray("最上級"));
    QCOMPARE(at(level), QPoint(274, 80));
    QCOMPARE(level.width, 96);

    // The picture memorised at cell 0 has its slot on answer cell 0.
    const auto first = std::find(t.state().pictureCell.begin(), t.state().pictureCell.end(), 0);
    // Twelve pictures are in play at level 4, so the picture on cell 0 differs from board to board
    // and has to be looked up.
    const int slot = static_cast<int>(first - t.state().pictureCell.begin());
    const ControlId slotId{Role::Img2, slot};
    const ControlId levelId{Role::LblLevel};
    const Form& form = t.game.form;
    // The label and the slot overlap in x 352 to 369 and y 80 to 99. The first two points are
    // opposite corners of that overlap; the next three lie one pixel outside it, to the right,
    // below and above, and reach the slot.
    QCOMPARE(hitTest(form, 352, 80), levelId);
    QCOMPARE(hitTest(form, 369, 99), levelId);
    QCOMPARE(hitTest(form, 370, 80), slotId);
    QCOMPARE(hitTest(form, 352, 100), slotId);
    QCOMPARE(hitTest(form, 352, 79), slotId);

    const int mover = slot;
    const int other = (slot + 1) % kPictures;
    // A panel's home during the drag phase is its shuffled cell, not the cell on which it was
    // memorised, so shuffledCell picks the position.
    const auto homeOf = [&](int i) {
        const auto cell = static_cast<std::size_t>(t.state().shuffledCell[static_cast<std::size_t>(i)]);
        return QPoint(static_cast<int>(t.state().homeX[cell]), static_cast<int>(t.state().homeY[cell]));
    };

    // Over the empty slot, the covered part takes the drop as the label.
    QVERIFY(dragTo(t, mover, 360, 90));
    QCOMPARE(at(panel(t, mover)), homeOf(mover));
    QCOMPARE(t.state().placedCount, 0);

    // This point lies in the same slot but clear of the label, so the same panel is now placed and
    // counted.
    QVERIFY(dragTo(t, mover, 400, 110));
    QCOMPARE(at(panel(t, mover)), QPoint(352, 72));
    QCOMPARE(t.state().placedCount, 1);

    // With the panel lying there, the label still takes that part: a press
    // there reaches no panel, and a drop there sends the dropped panel home.
    QCOMPARE(hitTest(form, 360, 90), levelId);
    // Together with the line before, this shows the stacking order: label above panel, panel above
    // slot.
    QCOMPARE(hitTest(form, 400, 110), (ControlId{Role::Img1, mover}));
    QVERIFY(dragTo(t, other, 360, 90));
    QCOMPARE(at(panel(t, other)), homeOf(other));
    QCOMPARE(at(panel(t, mover)), QPoint(352, 72));
    QCOMPARE(t.state().placedCount, 1);
}

void DragDropTest::whereADropEnds_data()
{
    QTest::addColumn<int>("dragged");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("endsAt");
    QTest::addColumn<int>("placed");
    // Panel 0 is picked up from home cell 1 at (104, 72), panel 2 from slot 0.
    const QPoint panel0Home(104, 72);
    const QPoint panel2Home(192, 72);
    // One panel is already placed when a row starts. Panel 0 dropped on an empty slot makes the
    // count 2, and sent home leaves it at 1. Panel 2 is uncounted when picked up, so a new slot
    // brings it back to 1 and going home leaves 0.
    QTest::newRow("empty slot") << 0 << 448 << 72 << QPoint(448, 72) << 2;
    QTest::newRow("empty slot, far border pixel") << 0 << 616 << 128 << QPoint(544, 72) << 2;
    QTest::newRow("empty slot, from a slot") << 2 << 460 << 80 << QPoint(448, 72) << 1;
    QTest::newRow("panel on the home grid") << 0 << 20 << 80 << panel0Home << 1;
    QTest::newRow("panel on a slot") << 0 << 352 << 72 << panel0Home << 1;
    QTest::newRow("itself, on the home grid") << 0 << 110 << 80 << panel0Home << 1;
    // The point lies within slot 0, but panel 2 itself covers the slot and takes the drop, so the
    // panel goes home instead of staying.
    QTest::newRow("itself, on a slot") << 2 << 400 << 100 << panel2Home << 0;
    QTest::newRow("slot label") << 0 << 460 << 140 << panel0Home << 1;
    QTest::newRow("slot label, from a slot") << 2 << 460 << 140 << panel2Home << 0;
    QTest::newRow("LblMsg") << 0 << 100 << 30 << panel0Home << 1;
    QTest::newRow("LblScore") << 0 << 575 << 40 << panel0Home << 1;
    QTest::newRow("LblSeikai") << 0 << 550 << 12 << panel0Home << 1;
    QTest::newRow("LblLevel") << 0 << 280 << 85 << panel0Home << 1;
    QTest::newRow("Start, disabled") << 0 << 300 << 150 << panel0Home << 1;
    QTest::newRow("Challenge, disabled") << 0 << 300 << 200 << panel0Home << 1;
    QTest::newRow("Answer, disabled") << 0 << 300 << 250 << panel0Home << 1;
    QTest::newRow("Answer, disabled, from a slot") << 2 << 300 << 250 << panel2Home << 0;
    QTest::newRow("background") << 0 << 300 << 400 << panel0Home << 1;
    QTest::newRow("background, from a slot") << 2 << 300 << 400 << panel2Home << 0;
    // The free home cell 2 is not a target: panel 0 returns to cell 1, where it was picked up.
    QTest::newRow("empty home cell goes to its own home") << 0 << 200 << 80 << panel0Home << 1;
    QTest::newRow("hidden slot out of play") << 0 << 360 << 180 << panel0Home << 1;
    QTest::newRow("hidden panel label") << 0 << 30 << 140 << panel0Home << 1;
    QTest::newRow("hidden panel out of play") << 0 << 30 << 180 << panel0Home << 1;
    QTest::newRow("hidden credit banner") << 0 << 345 << 360 << panel0Home << 1;
    QTest::newRow("hidden LblMsg2") << 0 << 15 << 30 << panel0Home << 1;
}

void DragDropTest::whereADropEnds()
{
    QFETCH(int, dragged);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPoint, endsAt);
    QFETCH(int, placed);
    TestGame t;
    panelTwoOnSlotZero(t);
    // Holds all 24 frames, panels and answer copies alike, so that the loop at the end can show
    // that no frame but the dragged one moved.
    std::array<QPoint, 2 * kPictures> before{};
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = at(t.controls().img1[i]);

    QVERIFY(dragTo(t, dragged, x, y));

    QCOMPARE(at(panel(t, dragged)), endsAt);
    QCOMPARE(t.state().placedCount, placed);
    QCOMPARE(bytes(t.controls().lblMsg.caption), bytes(MsgPlacePanels));
    QVERIFY(!t.controls().cmndKaito.enabled);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (static_cast<int>(i) != dragged)
            QCOMPARE(at(t.controls().img1[i]), before[i]);
    }
}

void DragDropTest::onlyTheThirdDropAtLevelOneEnablesAnswer()
{
    TestGame t;
    dealAndChallengeBeginnerBoard(t);
    const std::array<QPoint, 3> targets{QPoint(580, 100), QPoint(380, 100), QPoint(480, 100)};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(dragTo(t, i, targets[static_cast<std::size_t>(i)].x(), targets[static_cast<std::size_t>(i)].y()));
        QCOMPARE(t.state().placedCount, i + 1);
        // Three panels are in play at level 1, so the message and the button change only when the
        // count reaches 3.
        const bool last = i == 2;
        QCOMPARE(bytes(t.controls().lblMsg.caption), bytes(last ? MsgAllPlaced : MsgPlacePanels));
        QCOMPARE(t.controls().cmndKaito.enabled, last);
    }
}

void DragDropTest::aPickUpWithEveryPanelPlacedChangesNothingUntilTheDropSendsItHome_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Panel 2 is picked up from slot 1; every slot stays covered.
    QTest::newRow("onto itself") << 460 << 80;
    QTest::newRow("onto a panel on another slot") << 360 << 80;
    QTest::newRow("onto the enabled Answer button") << 300 << 250;
    QTest::newRow("onto the background") << 300 << 400;
}

void DragDropTest::aPickUpWithEveryPanelPlacedChangesNothingUntilTheDropSendsItHome()
{
    QFETCH(int, x);
    QFETCH(int, y);
    TestGame t;
    beginnerBoardAllPlaced(t);
    QCOMPARE(t.state().placedCount, 3);
    QVERIFY(t.controls().cmndKaito.enabled);

    // The count drops from 3 to 2 at the pick-up, but the message and the Answer button keep the
    // state of a full board until the release. Between press and release they may therefore
    // disagree with the count.
    QVERIFY(img1MouseDown(t.game, 2));
    QCOMPARE(t.state().placedCount, 2);
    QCOMPARE(bytes(t.controls().lblMsg.caption), bytes(MsgAllPlaced));
    QVERIFY(t.controls().cmndKaito.enabled);

    releaseAt(t.game, static_cast<float>(x), static_cast<float>(y));
    // With every slot covered there is no free one to land on, so each row ends with panel 2 on
    // home cell 2 and the button disabled again.
    QCOMPARE(at(panel(t, 2)), QPoint(192, 72));
    QCOMPARE(t.state().placedCount, 2);
    QCOMPARE(bytes(t.controls().lblMsg.caption), bytes(MsgPlacePanels));
    QVERIFY(!t.controls().cmndKaito.enabled);
}

void DragDropTest::movingFromSlotToSlotUncountsAtPickUpAndCountsAtDrop()
{
    TestGame t;
    panelTwoOnSlotZero(t);
    QCOMPARE(t.state().placedCount, 1);
    QVERIFY(img1MouseDown(t.game, 2));
    QCOMPARE(t.state().placedCount, 0);
    // (600, 100) lies in slot 2, which spans x 544 to 616, so the panel lands at 544 and the count
    // returns to 1.
    releaseAt(t.game, 600, 100);
    QCOMPARE(t.state().placedCount, 1);
    QCOMPARE(at(panel(t, 2)), QPoint(544, 72));
}

void DragDropTest::pressesOutsideTheDragPhaseDoNothing_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::newRow("beginner board, before the first deal") << Phase::Beginner;
    QTest::newRow("memorise phase") << Phase::Memorise;
    QTest::newRow("result phase, panels on slots") << Phase::Result;
}

void DragDropTest::pressesOutsideTheDragPhaseDoNothing()
{
    QFETCH(Phase, phase);
    TestGame t;
    // Brings a new game to the phase at level 1; if that fails, the test stops here, before it
    // could pass on the wrong phase.
    QVERIFY(reach(t, phase, 1));
    std::array<QPoint, 2 * kPictures> before{};
    for (std::size_t i = 0; i < before.size(); ++i)
        before[i] = at(t.controls().img1[i]);
    const Int16 placed = t.state().placedCount;
    const std::string message = t.controls().lblMsg.caption;
    const bool answerEnabled = t.controls().cmndKaito.enabled;

    // Hidden panels are pressed as well, since the handler is called by index and no hit test
    // filters them out.
    for (int i = 0; i < kPictures; ++i)
        QVERIFY(!img1MouseDown(t.game, i));

    for (std::size_t i = 0; i < before.size(); ++i)
        QCOMPARE(at(t.controls().img1[i]), before[i]);
    QCOMPARE(t.state().placedCount, placed);
    QCOMPARE(t.controls().lblMsg.caption, message);
    QCOMPARE(t.controls().cmndKaito.enabled, answerEnabled);
}

void DragDropTest::answerCopiesNeverDrag_data()
{
    QTest::addColumn<bool>("answered");
    QTest::newRow("drag phase, copies hidden") << false;
    QTest::newRow("result phase, copies shown") << true;
}

void DragDropTest::answerCopiesNeverDrag()
{
    QFETCH(bool, answered);
    TestGame t;
    beginnerBoardAllPlaced(t);
    if (answered) {
        cmndKaitoClick(t.game);
        // The copies now stand where the window's presses reach them.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(hitTest(t.game.form, 20.f + 88.f * static_cast<float>(i), 80),
                     (ControlId{Role::Img1, i + kPictures}));
    }
    const Int16 placed = t.state().placedCount;
    // Runs over indices 12 to 23, the copies of pictures out of play included.
    for (int copy = kPictures; copy < 2 * kPictures; ++copy) {
        QVERIFY2(!img1MouseDown(t.game, copy), qPrintable(QStringLiteral("copy %1 began a drag").arg(copy)));
        QCOMPARE(t.state().placedCount, placed);
    }
}

void DragDropTest::answerPressedMidDragKeepsTheVerdictAndTheCount_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Panel 2 is picked up from slot 1, then Answer is pressed from the keyboard.
    QTest::newRow("onto itself") << 460 << 80;
    QTest::newRow("onto a panel on another slot") << 360 << 80;
    QTest::newRow("onto a slot label") << 460 << 140;
    QTest::newRow("onto the now enabled Start button") << 300 << 150;
    QTest::newRow("onto the background") << 300 << 400;
    QTest::newRow("outside the client area") << -5 << 100;
}

void DragDropTest::answerPressedMidDragKeepsTheVerdictAndTheCount()
{
    QFETCH(int, x);
    QFETCH(int, y);
    TestGame t;
    beginnerBoardAllPlaced(t);
    // The pick-up lowers the count to 2 while the panel still lies on slot 1, so the Answer press
    // that follows meets a count that is one short.
    QVERIFY(img1MouseDown(t.game, 2));
    cmndKaitoClick(t.game);
    const std::string verdict = t.controls().lblMsg.caption;
    const std::string score = t.controls().lblScore.caption;
    // The verdict still judges all three panels, the held one included, because it lies on its
    // slot.
    QCOMPARE(bytes(score), QByteArray(" 3/ 3 "));

    releaseAt(t.game, static_cast<float>(x), static_cast<float>(y));

    QCOMPARE(t.controls().lblMsg.caption, verdict);
    QCOMPARE(t.controls().lblScore.caption, score);
    for (std::size_t i = 0; i < 3; ++i)
        QVERIFY(t.controls().lbl2[i].background == kCorrectYellow);
    QVERIFY(t.controls().cmndStart.enabled);
    QVERIFY(!t.controls().cmndKaito.enabled);
    // A fully correct answer has moved the game to level 2, and the late release must not change
    // that.
    QCOMPARE(t.state().level, 2);
    // The release neither sends the held panel home nor lets it land elsewhere, and the count ends
    // at 3 again, matching the board.
    QCOMPARE(at(panel(t, 2)), QPoint(448, 72));
    QCOMPARE(t.state().placedCount, 3);
}

void DragDropTest::aDragBegunOnAnEarlierBoardDropsNothingOnTheNextOne_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("onto an empty slot") << 380 << 100;
    QTest::newRow("onto the background") << 300 << 400;
}

void DragDropTest::aDragBegunOnAnEarlierBoardDropsNothingOnTheNextOne()
{
    // Answer, Start and Challenge all pressed from the keyboard while the
    // mouse still holds a panel of the first board.
    QFETCH(int, x);
    QFETCH(int, y);
    TestGame t;
    beginnerBoardAllPlaced(t);
    QVERIFY(img1MouseDown(t.game, 2));
    cmndKaitoClick(t.game);
    cmndStartClick(t.game);
    cmndCharengeClick(t.game);
    // The new board is in its own drag phase, so the phase alone would not stop the drop. The drag
    // from the old board has to be forgotten.
    QVERIFY(t.state().dragEnabled);
    // A copy, not a reference, so the release below cannot change what the positions and the
    // message are compared with.
    const Form before = t.form();
    releaseAt(t.game, static_cast<float>(x), static_cast<float>(y));
    for (std::size_t i = 0; i < kPictures; ++i)
        QCOMPARE(at(t.controls().img1[i]), at(before.controls.img1[i]));
    QCOMPARE(t.state().placedCount, 0);
    QCOMPARE(t.controls().lblMsg.caption, before.controls.lblMsg.caption);
}

void DragDropTest::countAndAnswerButtonStayTrueOverRandomPlay_data()
{
    QTest::addColumn<int>("level");
    // The script needs lastCell before the board is dealt, so the table gives it: three more cells
    // in play at each level.
    QTest::addColumn<int>("lastCell");
    QTest::newRow("level 1") << 1 << 2;
    QTest::newRow("level 2") << 2 << 5;
    QTest::newRow("level 3") << 3 << 8;
    QTest::newRow("level 4") << 4 << 11;
}

void DragDropTest::countAndAnswerButtonStayTrueOverRandomPlay()
{
    QFETCH(int, level);
    QFETCH(int, lastCell);
    constexpr int kSeeds = 200;
    // A press and a release take one step each, so a run makes at most 150 drops.
    constexpr int kSteps = 300;
    int boardsFilled = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        // The same generator builds the board's script and then chooses the moves, so the seed in
        // a failure message repeats the whole run on the same library.
        std::mt19937 gen(static_cast<std::mt19937::result_type>(seed));
        TestGame t;
        // Wide enough for the top level's name to cover part of answer cell 0.
        t.platform.pixelsPerCodePoint = 32;
        scriptRandomBoard(t.random, gen, lastCell);
        startLevel(t, static_cast<Int16>(level));
        cmndCharengeClick(t.game);
        // An extra or missing draw would mean that the script and the board have parted, and the
        // run would no longer be the one the seed describes.
        QVERIFY2(t.random.exhausted(), qPrintable(QStringLiteral("seed %1: the board took other draws").arg(seed)));

        int dragged = -1;
        bool filled = false;
        for (int step = 0; step < kSteps; ++step) {
            if (dragged < 0) {
                const QPoint p = pressPoint(gen, t.controls());
                // A press that starts no drag gives -1, and the next step presses again. A release
                // is sent only while a panel is held.
                dragged = pressAt(t.game, static_cast<float>(p.x()), static_cast<float>(p.y())).value_or(-1);
                continue;
            }
            const QPoint p = releasePoint(gen, t.controls());
            releaseAt(t.game, static_cast<float>(p.x()), static_cast<float>(p.y()));
            dragged = -1;
            // Stays true once a drop has filled the board, even if a later pick-up empties a slot
            // again.
            filled = filled || t.controls().cmndKaito.enabled;
            // Checked only after a release, because during a drag the count may already be lower
            // while the message and the button still show a full board.
            const auto problem = brokenBoardInvariant(t.game, {Phase::Drag, true, false});
            QVERIFY2(!problem, qPrintable(QStringLiteral("level %1, seed %2, step %3: %4")
                                              .arg(level)
                                              .arg(seed)
                                              .arg(step)
                                              .arg(text(problem.value_or(std::string())))));
        }
        // Adds 1 at most per seed, however often that board was filled, so at least 100 of the 200
        // boards must have been full at some point.
        boardsFilled += filled;
    }
    // Most runs must reach the full board, or the Answer check above proves little.
    QVERIFY2(boardsFilled >= kSeeds / 2, qPrintable(QStringLiteral("only %1 boards filled").arg(boardsFilled)));
}

QTEST_APPLESS_MAIN(DragDropTest)
#include "drag_drop_test.moc"
