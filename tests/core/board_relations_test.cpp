#include <QTest>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/board_relations.h"
#include "core/challenge.h"
#include "core/deal.h"
#include "core/handlers.h"
#include "core/layout.h"
#include "core/messages.h"
#include "support/board_reading.h"
#include "support/fake_platform.h"
#include "support/text.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// How the panels are spread over the slots before a check.
enum class Placement { AllRight, FirstTwoSwapped, EveryOneOnTheNextSlot };

// The scoring drops rearranged as the placement says.
std::vector<std::pair<int, int>> drops(const TestGame& t, Placement placement)
{
    // Each pair is a panel and the slot it goes to. Both the right plan and the one with two
    // panels swapped come straight from scoringDrops.
    std::vector<std::pair<int, int>> plan = scoringDrops(t.game, placement == Placement::FirstTwoSwapped);
    if (placement == Placement::EveryOneOnTheNextSlot) {
        std::vector<int> targets;
        for (const auto& [panel, slot] : plan)
            targets.push_back(slot);
        // Moves the targets one place forward and the first one to the end: 4, 7, 2 becomes 7, 2,
        // 4. As the slots all differ, no panel keeps its right one. The plan must not be empty,
        // because begin() + 1 would then lie past the end.
        std::rotate(targets.begin(), targets.begin() + 1, targets.end());
        for (std::size_t i = 0; i < plan.size(); ++i)
            plan[i].second = targets[i];
    }
    return plan;
}

// What stands at a point of the screen, found without the relations: the
// shown panel at home or the shown slot whose top-left corner it is.
std::optional<ControlId> placeAt(const Form& form, float x, float y)
{
    for (int i = 0; i < kPictures; ++i) {
        const Control& p = form.controls.img1[static_cast<std::size_t>(i)];
        // A placed panel shares its slot's corner, so panels on the answer grid are left out and
        // the slot alone answers for that point. Coordinates are compared exactly, without a
        // tolerance.
        if (p.shown && p.left < kAnswerGridLeft && p.left == x && p.top == y)
            return ControlId{Role::Img1, i};
    }
    for (int k = 0; k < kPictures; ++k) {
        const Control& s = form.controls.img2[static_cast<std::size_t>(k)];
        if (s.shown && s.left == x && s.top == y)
            return ControlId{Role::Img2, k};
    }
    return std::nullopt;
}

void addLevels()
{
    QTest::addColumn<int>("level");
    for (const int level : {1, 2, 3, 4})
        QTest::newRow(qPrintable(QStringLiteral("level %1").arg(level))) << level;
}

}  // namespace

// The macro has to stand outside any namespace and before the type is used as a column of test
// data.
Q_DECLARE_METATYPE(Placement)

class BoardRelationsTest : public QObject {
    Q_OBJECT
private slots:
    void whileMemorisingEachPanelHasItsNameUnderItAndEachSlotAnEmptyLabel_data();
    void whileMemorisingEachPanelHasItsNameUnderItAndEachSlotAnEmptyLabel();
    void afterTheChallengeTheNamesStandUnderTheSlotsAndNoneUnderThePanels_data();
    void afterTheChallengeTheNamesStandUnderTheSlotsAndNoneUnderThePanels();
    void panelsAndSlotsFindEachOtherOnAHalfFilledBoard_data();
    void panelsAndSlotsFindEachOtherOnAHalfFilledBoard();
    void theLastResultIsTheAnswerChecksOwnCountUntilTheNextDeal_data();
    void theLastResultIsTheAnswerChecksOwnCountUntilTheNextDeal();
    void boardPlacesRunRowByRowAcrossBothGrids_data();
    void boardPlacesRunRowByRowAcrossBothGrids();
    void readingOrderDropsHiddenControlsAndPutsTheMessageFirst();
};

void BoardRelationsTest::whileMemorisingEachPanelHasItsNameUnderItAndEachSlotAnEmptyLabel_data()
{
    addLevels();
}

void BoardRelationsTest::whileMemorisingEachPanelHasItsNameUnderItAndEachSlotAnEmptyLabel()
{
    QFETCH(int, level);
    TestGame t;
    startLevel(t, static_cast<Int16>(level));
    const Form& form = t.form();
    for (int i = 0; i < kPictures; ++i) {
        const auto ui = static_cast<std::size_t>(i);
        const ControlId panel{Role::Img1, i};
        const ControlId slot{Role::Img2, i};
        if (!inPlay(form.state, i)) {
            QVERIFY(!labelUnder(form, panel).has_value());
            continue;
        }
        QCOMPARE(labelUnder(form, panel), (std::optional<ControlId>({Role::Lbl1, i})));
        QCOMPARE(text(nameUnder(form, panel)), text(form.controls.lbl1[ui].caption));
        QVERIFY(!nameUnder(form, panel).empty());
        // The label is found although its caption is still empty: the names reach the answer grid
        // with the challenge.
        QCOMPARE(labelUnder(form, slot), (std::optional<ControlId>({Role::Lbl2, i})));
        QVERIFY(nameUnder(form, slot).empty());
        QVERIFY(!onAnswerGrid(form.controls.img1[ui]));
        QVERIFY(!panelOnSlot(form, i).has_value());
        QVERIFY(!slotUnderPanel(form, i).has_value());
    }
    // A fresh deal has no result, even though the board could already be counted.
    QVERIFY(!lastResult(form).has_value());
}

void BoardRelationsTest::afterTheChallengeTheNamesStandUnderTheSlotsAndNoneUnderThePanels_data()
{
    addLevels();
}

void BoardRelationsTest::afterTheChallengeTheNamesStandUnderTheSlotsAndNoneUnderThePanels()
{
    QFETCH(int, level);
    TestGame t;
    challengedBoard(t, level);
    const Form& form = t.form();
    const Controls& c = form.controls;
    // Counts the pictures that were really checked, so that the loop cannot pass by skipping them
    // all.
    int named = 0;
    for (int i = 0; i < kPictures; ++i) {
        if (!inPlay(form.state, i))
            continue;
        QVERIFY((!labelUnder(form, {Role::Img1, i}).has_value()));
        QVERIFY((nameUnder(form, {Role::Img1, i}).empty()));
        // Found by position, because after the challenge label i need not stand under slot i any
        // longer.
        const int slot = slotAboveLabel(c, c.lbl2[static_cast<std::size_t>(i)]);
        QVERIFY(slot >= 0);
        QCOMPARE((labelUnder(form, {Role::Img2, slot})), (std::optional<ControlId>({Role::Lbl2, i})));
        // lbl1 still holds the caption the panel had while memorising, so the name under the slot
        // can be compared with it.
        QCOMPARE((text(nameUnder(form, {Role::Img2, slot}))), text(c.lbl1[static_cast<std::size_t>(i)].caption));
        ++named;
    }
    QCOMPARE(named, form.state.lastCell + 1);
}

void BoardRelationsTest::panelsAndSlotsFindEachOtherOnAHalfFilledBoard_data()
{
    addLevels();
}

void BoardRelationsTest::panelsAndSlotsFindEachOtherOnAHalfFilledBoard()
{
    QFETCH(int, level);
    TestGame t;
    challengedBoard(t, level);
    // Wrong slots are used on purpose: a query that gave the right slot instead of the real one
    // would be caught.
    std::vector<std::pair<int, int>> plan = drops(t, Placement::EveryOneOnTheNextSlot);
    // Keeps half of the drops, rounded up: 2 of 3 at level 1 and 5 of 9 at level 3. Filled and
    // empty slots then both occur at every level.
    plan.resize((plan.size() + 1) / 2);
    QVERIFY(placePanels(t.game, plan));

    const Form& form = t.form();
    for (int k = 0; k < kPictures; ++k) {
        // Searches the plan by slot here and by panel in the next loop, so the two queries are
        // tested as inverses of each other.
        const auto planned = std::find_if(plan.begin(), plan.end(), [k](const auto& d) { return d.second == k; });
        const std::optional<int> expected = planned == plan.end() ? std::nullopt : std::optional<int>(planned->first);
        QCOMPARE(panelOnSlot(form, k), expected);
    }
    for (int i = 0; i < kPictures; ++i) {
        if (!inPlay(form.state, i))
            continue;
        const auto placed = std::find_if(plan.begin(), plan.end(), [i](const auto& d) { return d.first == i; });
        const std::optional<int> expected = placed == plan.end() ? std::nullopt : std::optional<int>(placed->second);
        QCOMPARE(slotUnderPanel(form, i), expected);
        QCOMPARE(onAnswerGrid(form.controls.img1[static_cast<std::size_t>(i)]), expected.has_value());
    }
    // Indexes outside 0 to kPictures - 1 must give no answer instead of reaching past the arrays.
    QVERIFY(!panelOnSlot(form, -1).has_value());
    QVERIFY(!panelOnSlot(form, kPictures).has_value());
    QVERIFY(!slotUnderPanel(form, kPictures).has_value());

    // A hidden panel fills no slot, wherever it was left.
    const auto [hidden, itsSlot] = plan.front();
    t.game.form.controls.img1[static_cast<std::size_t>(hidden)].shown = false;
    QVERIFY(!panelOnSlot(form, itsSlot).has_value());
}

void BoardRelationsTest::theLastResultIsTheAnswerChecksOwnCountUntilTheNextDeal_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<Placement>("placement");
    QTest::addColumn<int>("expectedRight");
    for (const int level : {1, 2, 3, 4}) {
        // Three pictures a level. At level 2 that makes 6 right, 4 with two panels swapped and 0
        // with all of them moved along.
        const int total = 3 * level;
        const QString name = QStringLiteral("level %1, ").arg(level);
        QTest::newRow(qPrintable(name + "all right")) << level << Placement::AllRight << total;
        QTest::newRow(qPrintable(name + "two swapped")) << level << Placement::FirstTwoSwapped << total - 2;
        QTest::newRow(qPrintable(name + "all on the next slot")) << level << Placement::EveryOneOnTheNextSlot << 0;
    }
}

void BoardRelationsTest::theLastResultIsTheAnswerChecksOwnCountUntilTheNextDeal()
{
    QFETCH(int, level);
    QFETCH(Placement, placement);
    QFETCH(int, expectedRight);
    TestGame t;
    challengedBoard(t, level);
    QVERIFY(placePanels(t.game, drops(t, placement)));
    const Form& form = t.form();
    const int total = form.state.lastCell + 1;
    // The count follows from where the panels stand and is there before Answer is pressed;
    // lastResult stays empty until the check has run.
    QCOMPARE(rightCount(form), expectedRight);
    QVERIFY(!lastResult(form).has_value());

    cmndKaitoClick(t.game);
    QCOMPARE(lastResult(form), (std::optional<BoardResult>({expectedRight, total})));
    // Ties the result to the caption that the answer check wrote for the player.
    QCOMPARE(bytes(form.controls.lblScore.caption), bytes(scoreText(expectedRight, total)));
    // Each slot is right exactly where the check coloured the name under it.
    int rightSlots = 0;
    for (int k = 0; k < kPictures; ++k) {
        // Slots out of play are hidden and have no label to ask about.
        if (!form.controls.img2[static_cast<std::size_t>(k)].shown)
            continue;
        const auto label = labelUnder(form, ControlId{Role::Img2, k});
        // Must hold before the label is dereferenced in the next line.
        QVERIFY(label);
        const bool yellow = control(form, *label).background == kCorrectYellow;
        QCOMPARE(rightOnSlot(form, k), yellow);
        rightSlots += yellow ? 1 : 0;
    }
    // The sum over the slots has to agree with the count for the whole board.
    QCOMPARE(rightSlots, expectedRight);

    // The next deal must drop the result, whether the last board was cleared or missed.
    cmndStartClick(t.game);
    QVERIFY(!lastResult(form).has_value());
}

void BoardRelationsTest::boardPlacesRunRowByRowAcrossBothGrids_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("placed");
    QTest::newRow("level 1, none placed") << 1 << 0;
    QTest::newRow("level 2, two placed") << 2 << 2;
    QTest::newRow("level 3, five placed") << 3 << 5;
    QTest::newRow("level 4, none placed") << 4 << 0;
    QTest::newRow("level 4, seven placed") << 4 << 7;
    // With all twelve placed the home side is empty and only the slots are left in the list.
    QTest::newRow("level 4, all placed") << 4 << 12;
}

void BoardRelationsTest::boardPlacesRunRowByRowAcrossBothGrids()
{
    QFETCH(int, level);
    QFETCH(int, placed);
    TestGame t;
    challengedBoard(t, level);
    std::vector<std::pair<int, int>> plan = drops(t, Placement::AllRight);
    // placed must not exceed the size of the plan, since resize would fill up with pairs of 0 and
    // 0, which placePanels would take for real drops.
    plan.resize(static_cast<std::size_t>(placed));
    QVERIFY(placePanels(t.game, plan));

    std::vector<ControlId> expected;
    // Each pass is one row of three cells. Its home columns come first and then its slot columns,
    // so the list runs straight across both grids before it goes down.
    for (int cell = 0; cell < kPictures; cell += 3) {
        const float y = designCellY(cell);
        // Nothing is added for a place whose control is hidden or whose panel has moved to the
        // answer grid.
        for (int column = 0; column < 3; ++column) {
            if (const auto id = placeAt(t.form(), designHomeX(column), y))
                expected.push_back(*id);
        }
        for (int column = 0; column < 3; ++column) {
            if (const auto id = placeAt(t.form(), designSlotX(column), y))
                expected.push_back(*id);
        }
    }
    const int inPlayCount = 3 * level;
    // Each picture brings a panel and a slot, but a placed panel no longer counts by itself: at
    // level 3 with five placed, 18 - 5 = 13.
    QCOMPARE(static_cast<int>(expected.size()), 2 * inPlayCount - placed);
    QCOMPARE(boardPlaces(t.form()), expected);
}

void BoardRelationsTest::readingOrderDropsHiddenControlsAndPutsTheMessageFirst()
{
    TestGame t;
    challengedBoard(t, 2);
    const Form& form = t.form();
    // Slot 11 is out of play at level 2, and the second message line hidden.
    const std::vector<ControlId> ids{{Role::Img2, 11}, {Role::LblScore}, {Role::LblMsg2},
                                     {Role::LblMsg},   {Role::LblLevel}, {Role::LblSeikai}};
    // The two hidden ids are gone. After the message the rest run from top to bottom: the heading
    // at 8, the score at 32 and the level name at 80.
    const std::vector<ControlId> expected{{Role::LblMsg}, {Role::LblSeikai}, {Role::LblScore}, {Role::LblLevel}};
    QCOMPARE(inReadingOrder(form, ids), expected);
}

QTEST_APPLESS_MAIN(BoardRelationsTest)
#include "board_relations_test.moc"
