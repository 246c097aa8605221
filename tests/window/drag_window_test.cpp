#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "core/layout.h"
#include "core/messages.h"
#include "support/box_answerer.h"
#include "support/control_rect.h"
#include "support/fake_platform.h"
#include "support/player.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/board_view.h"
#include "window/game_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// A level-1 board in the drag phase, in a window of its own.
struct DragFixture : WindowFixture {
    DragFixture() : WindowFixture(11) {}
    std::vector<int> panels;  // the pictures in play; their slots are in play too

    // False when the board could not be brought into the drag phase.
    [[nodiscard]] bool openInDragPhase()
    {
        if (!openPastTitle())
            return false;
        // The steps must come in this order: start the round, let the time for memorising pass,
        // then take up the challenge, after which dragging is enabled.
        player().press(Role::CmndStart);
        player().memorise();
        player().press(Role::CmndCharenge);
        // Collected by rising index, so front() and back() are different pictures as soon as two
        // are in play.
        for (int i = 0; i < kPictures; ++i)
            if (controls().img1[static_cast<std::size_t>(i)].shown)
                panels.push_back(i);
        // The check for an empty list lets the tests use front() without looking first.
        return state().dragEnabled && !panels.empty();
    }
    const Control& panel(int i) { return controls().img1[static_cast<std::size_t>(i)]; }
    const Control& slot(int k) { return controls().img2[static_cast<std::size_t>(k)]; }
    bool atHome(int i)
    {
        // Homes are stored by cell and not by picture, so the picture's shuffled cell is looked up
        // first. If picture 4 has shuffledCell 9, it is at home at homeX[9], homeY[9].
        const auto home = static_cast<std::size_t>(state().shuffledCell[static_cast<std::size_t>(i)]);
        return panel(i).left == state().homeX[home] && panel(i).top == state().homeY[home];
    }
    // A placed panel takes over the slot's top-left corner exactly, so equal corners mean that it
    // lies there.
    bool onSlot(int i, int k) { return panel(i).left == slot(k).left && panel(i).top == slot(k).top; }
};

// Notes what the screen shows of the board as each message box is shown.
class UnderEachBox final : public QObject {
public:
    explicit UnderEachBox(WindowFixture& f) : f_(f) { QCoreApplication::instance()->installEventFilter(this); }
    std::vector<QImage> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            shown.push_back(f_.shown());
        return QObject::eventFilter(watched, event);
    }

private:
    WindowFixture& f_;
};

}  // namespace

class DragWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void anyMouseButtonCarriesAPanelOntoAnEmptySlot_data();
    void anyMouseButtonCarriesAPanelOntoAnEmptySlot();
    void aDropAnywhereElseSendsThePanelHome_data();
    void aDropAnywhereElseSendsThePanelHome();
    void aPressOrADropCountsTheVeryPixelUnderThePointer_data();
    void aPressOrADropCountsTheVeryPixelUnderThePointer();
    void anOutlineFollowsThePointerWhileThePanelStays();
    void anOutlineLeavesNoTrailBehind();
    void anotherButtonsClickMidDragChangesNothing_data();
    void anotherButtonsClickMidDragChangesNothing();
    void aDoubleClickPressStartsADragToo();
    void answerPressedByTheKeyboardMidDragKeepsTheVerdict();
    void aClosedWindowMidDragSendsThePanelHomeFirst();
    void theSaveBoxOfACloseMidDragOpensOverThePanelAtHome();
    void losingTheWindowMidDragSendsThePanelHome();
};

void DragWindowTest::initTestCase()
{
    prepareApplication(*qApp);
}

void DragWindowTest::anyMouseButtonCarriesAPanelOntoAnEmptySlot_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void DragWindowTest::anyMouseButtonCarriesAPanelOntoAnEmptySlot()
{
    QFETCH(Qt::MouseButton, button);
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    const int panel = f.panels.front();
    // The slot belongs to another picture than the panel. A drop must be accepted all the same,
    // since a wrong match is for the answer to judge.
    const int slot = f.panels.back();
    // One pixel is trimmed from each side to keep the slot's frame out of the count. The inside
    // must be almost bare before the drop and well covered after it.
    QVERIFY(coveredShare(f.grab(), rectOf(f.slot(slot)).adjusted(1, 1, -1, -1)) < 0.01);
    f.player().drag(panel, f.player().centreOfSlot(slot), button);
    QVERIFY(f.onSlot(panel, slot));
    QCOMPARE(f.state().placedCount, 1);
    QVERIFY(coveredShare(f.grab(), rectOf(f.slot(slot)).adjusted(1, 1, -1, -1)) > 0.3);
}

void DragWindowTest::aDropAnywhereElseSendsThePanelHome_data()
{
    // Points are in the board's coordinates. A negative y therefore lies above the board, over the
    // menu bar, and a negative x lies outside the window.
    QTest::addColumn<QPoint>("release");
    QTest::newRow("the background") << QPoint(250, 420);
    QTest::newRow("a slot label") << QPoint(388, 140);
    QTest::newRow("the message label") << QPoint(100, 20);
    QTest::newRow("a disabled button") << QPoint(300, 200);
    QTest::newRow("below the window") << QPoint(300, 600);
    QTest::newRow("left of the window") << QPoint(-40, 100);
    QTest::newRow("over the menu bar") << QPoint(40, -8);
}

void DragWindowTest::aDropAnywhereElseSendsThePanelHome()
{
    QFETCH(QPoint, release);
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    const int first = f.panels[0];
    const int second = f.panels[1];
    // Both panels are placed first, so that the failed drop has something to undo. Lifting the
    // first one out frees its slot, and the count must go from 2 to 1 while the second stays put.
    f.player().drag(first, f.player().centreOfSlot(first));
    f.player().drag(second, f.player().centreOfSlot(second));
    QCOMPARE(f.state().placedCount, 2);
    f.player().drag(first, release);
    QVERIFY(f.atHome(first));
    QCOMPARE(f.state().placedCount, 1);
    // With a panel missing again, the message must go back to asking for panels to be placed.
    QCOMPARE(f.controls().lblMsg.caption, std::string(MsgPlacePanels));
    QVERIFY(!f.window().board()->dragging());
}

void DragWindowTest::aPressOrADropCountsTheVeryPixelUnderThePointer_data()
{
    // drop: false for a press on a panel, true for a drop on an empty slot.
    // The point is a corner of that frame, then a step from it.
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("bottomRight");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<bool>("counts");
    // Six points for each of the two actions: both corner pixels count, and one step outward in
    // each direction does not.
    for (const bool drop : {false, true}) {
        const char* what = drop ? "drop" : "press";
        QTest::addRow("%s on the top-left pixel", what) << drop << false << QPoint(0, 0) << true;
        QTest::addRow("%s on the bottom-right pixel", what) << drop << true << QPoint(0, 0) << true;
        QTest::addRow("%s a pixel above", what) << drop << false << QPoint(0, -1) << false;
        QTest::addRow("%s a pixel left", what) << drop << false << QPoint(-1, 0) << false;
        QTest::addRow("%s a pixel below", what) << drop << true << QPoint(0, 1) << false;
        QTest::addRow("%s a pixel right", what) << drop << true << QPoint(1, 0) << false;
    }
}

void DragWindowTest::aPressOrADropCountsTheVeryPixelUnderThePointer()
{
    QFETCH(bool, drop);
    QFETCH(bool, bottomRight);
    QFETCH(QPoint, step);
    QFETCH(bool, counts);
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    const int panel = f.panels.front();
    // QRect's bottom-right is the last pixel inside. A 73 by 57 frame at (100, 100) ends at (172,
    // 156): that pixel counts, while (173, 156) and (172, 157) do not.
    const QRect frame = rectOf(drop ? f.slot(panel) : f.panel(panel));
    BoardView* board = f.window().board();
    // Sent to the window, as the platform sends them, so that the board
    // must find its own point under the menu bar.
    QWindow* window = f.window().windowHandle();
    const auto inWindow = [&](QPoint p) { return board->mapTo(&f.window(), p); };
    const QPoint at = inWindow((bottomRight ? frame.bottomRight() : frame.topLeft()) + step);
    if (drop) {
        // The panel is held by its centre, so at the slot's edge much of it lies outside the slot.
        // The pixel under the pointer must decide, not how far the panel overlaps.
        const QPoint from = inWindow(f.player().centreOfPanel(panel));
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        QTest::mouseMove(window, at);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QCOMPARE(f.onSlot(panel, panel), counts);
    } else {
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        QCOMPARE(board->dragging(), counts);
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    }
    QVERIFY(!board->dragging());
    // Only a drop that counts takes the panel away from home. A press that counts is released on
    // the same spot, which is no slot, so the panel must end up at home as well.
    QCOMPARE(f.atHome(panel), !counts || !drop);
}

void DragWindowTest::anOutlineFollowsThePointerWhileThePanelStays()
{
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    const int panel = f.panels.front();
    const QRect home = rectOf(f.panel(panel));
    const QImage before = f.grab();
    QTest::mousePress(f.window().board(), Qt::LeftButton, {}, home.center());
    // Going 250 pixels down clears the 57-pixel height of the panel, so the outline cannot touch
    // the home area that is compared below.
    QTest::mouseMove(f.window().board(), home.center() + QPoint(100, 250));
    QVERIFY(f.window().board()->dragging());
    const QRect outline = f.window().board()->outline();
    QCOMPARE(outline.size(), QSize(73, 57));
    // The outline's corner moves by just as much as the pointer did, so the point where the panel
    // was gripped stays under the pointer.
    QCOMPARE(outline.topLeft(), home.topLeft() + QPoint(100, 250));
    const QImage during = f.grab();
    // The panel itself must not move or be redrawn differently during the drag; only the outline
    // travels.
    QCOMPARE(during.copy(home), before.copy(home));
    QCOMPARE(during.pixelColor(outline.topLeft()), QColor(Qt::black));
    QTest::mouseRelease(f.window().board(), Qt::LeftButton, {}, home.center() + QPoint(100, 250));
    QVERIFY(!f.window().board()->dragging());
    // The background is no slot, so the drop fails, and the outline must have been wiped from
    // where it stood.
    QCOMPARE(f.grab().pixelColor(outline.topLeft()), QColor(192, 192, 255));
}

void DragWindowTest::anOutlineLeavesNoTrailBehind()
{
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    BoardView* board = f.window().board();
    const QPoint grabbed = rectOf(f.panel(f.panels.front())).center();
    const QImage before = f.grab();
    QTest::mousePress(board, Qt::LeftButton, {}, grabbed);
    QTest::mouseMove(board, grabbed + QPoint(100, 250));
    const QRect first = board->outline();
    QVERIFY(QTest::qWaitFor([&] { return f.shown().pixelColor(first.topLeft()) == QColor(Qt::black); }));
    QTest::mouseMove(board, grabbed + QPoint(250, 250));
    QVERIFY(!board->outline().intersects(first));
    QVERIFY(QTest::qWaitFor([&] { return f.shown().pixelColor(board->outline().topLeft()) == QColor(Qt::black); }));
    QCOMPARE(f.shown().copy(first), before.copy(first));
    QTest::mouseRelease(board, Qt::LeftButton, {}, grabbed + QPoint(250, 250));
}

void DragWindowTest::anotherButtonsClickMidDragChangesNothing_data()
{
    QTest::addColumn<Qt::MouseButton>("dragging");
    QTest::addColumn<Qt::MouseButton>("clicked");
    QTest::newRow("right during left") << Qt::LeftButton << Qt::RightButton;
    QTest::newRow("left during right") << Qt::RightButton << Qt::LeftButton;
    QTest::newRow("middle during left") << Qt::LeftButton << Qt::MiddleButton;
}

void DragWindowTest::anotherButtonsClickMidDragChangesNothing()
{
    QFETCH(Qt::MouseButton, dragging);
    QFETCH(Qt::MouseButton, clicked);
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    BoardView* board = f.window().board();
    const int panel = f.panels[0];
    const int other = f.panels[1];
    const QPoint slot = f.player().centreOfSlot(panel);
    QTest::mousePress(board, dragging, {}, f.player().centreOfPanel(panel));
    QTest::mouseMove(board, slot);
    // On another panel, where a press alone would begin a drag of it.
    const QPoint onOther = f.player().centreOfPanel(other);
    QTest::mousePress(board, clicked, {}, onOther);
    QTest::mouseRelease(board, clicked, {}, onOther);
    QVERIFY(board->dragging());
    QCOMPARE(board->outline().size(), QSize(73, 57));
    QVERIFY(f.atHome(panel));
    QVERIFY(f.atHome(other));
    QCOMPARE(f.state().placedCount, 0);
    QTest::mouseRelease(board, dragging, {}, slot);
    QVERIFY(!board->dragging());
    QVERIFY(f.onSlot(panel, panel));
    QVERIFY(f.atHome(other));
    QCOMPARE(f.state().placedCount, 1);
}

void DragWindowTest::aDoubleClickPressStartsADragToo()
{
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    const int panel = f.panels.front();
    const QPoint at = rectOf(f.panel(panel)).center();
    // Qt reports the second press of a quick pair as a double click and not as a press. The event
    // is sent alone, so that no ordinary press can have started the drag.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, f.window().board()->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.window().board(), &doubleClick);
    QVERIFY(f.window().board()->dragging());
    QTest::mouseRelease(f.window().board(), Qt::LeftButton, {}, f.player().centreOfSlot(panel));
    QVERIFY(f.onSlot(panel, panel));
}

void DragWindowTest::answerPressedByTheKeyboardMidDragKeepsTheVerdict()
{
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    // The answer button is enabled once all panels lie on slots.
    f.player().placeAll();
    QPushButton* kaito = f.window().button(Role::CmndKaito);
    QVERIFY(kaito->isEnabled());
    const int panel = f.panels.front();
    const QRect lying = rectOf(f.panel(panel));
    QTest::mousePress(f.window().board(), Qt::LeftButton, {}, lying.center());
    kaito->setFocus();
    // The space bar works the button while the mouse button is still held, so the verdict comes in
    // the middle of a drag.
    QTest::keyClick(kaito, Qt::Key_Space);
    const std::string verdict = f.controls().lblMsg.caption;
    QVERIFY(verdict != std::string(MsgAllPlaced));
    // Released over the background, where a drop would normally send the panel home. Once the
    // answer is given, the release must change nothing: verdict, position and the count of three
    // all stay.
    QTest::mouseRelease(f.window().board(), Qt::LeftButton, {}, QPoint(250, 420));
    QCOMPARE(f.controls().lblMsg.caption, verdict);
    QCOMPARE(rectOf(f.panel(panel)), lying);
    QCOMPARE(f.state().placedCount, 3);
    QVERIFY(f.window().button(Role::CmndStart)->isEnabled());
}

void DragWindowTest::aClosedWindowMidDragSendsThePanelHomeFirst()
{
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    const int panel = f.panels.front();
    // The panel is placed first and then lifted from its slot. Lifted from home, it would pass the
    // check at the end even if the close had ignored the drag.
    f.player().drag(panel, f.player().centreOfSlot(panel));
    QTest::mousePress(f.window().board(), Qt::LeftButton, {}, f.player().centreOfSlot(panel));
    QVERIFY(f.window().board()->dragging());
    f.window().close();  // level 1: no prompt, the program ends
    QVERIFY(!f.window().board()->dragging());
    QVERIFY(f.atHome(panel));
    // The panel went home and not back to the slot it was lifted from, so it no longer counts as
    // placed.
    QCOMPARE(f.state().placedCount, 0);
}

void DragWindowTest::theSaveBoxOfACloseMidDragOpensOverThePanelAtHome()
{
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    f.state().level = 2;  // worth saving: the close asks
    const int panel = f.panels.front();
    const QRect slotInside = rectOf(f.slot(panel)).adjusted(1, 1, -1, -1);
    f.player().drag(panel, f.player().centreOfSlot(panel));
    QVERIFY(QTest::qWaitFor([&] { return coveredShare(f.shown(), slotInside) > 0.3; }));
    QTest::mousePress(f.window().board(), Qt::LeftButton, {}, f.player().centreOfSlot(panel));
    QVERIFY(f.window().board()->dragging());
    UnderEachBox under(f);
    BoxAnswerer answerer({QMessageBox::Cancel});
    f.window().close();
    QCOMPARE(answerer.seen().size(), 1u);
    QCOMPARE(under.shown.size(), 1u);
    QVERIFY(f.atHome(panel));
    QVERIFY(coveredShare(under.shown.front(), slotInside) < 0.01);
    const QRect home = rectOf(f.panel(panel));
    QCOMPARE(under.shown.front().copy(home), f.grab().copy(home));
}

void DragWindowTest::losingTheWindowMidDragSendsThePanelHome()
{
    DragFixture f;
    QVERIFY(f.openInDragPhase());
    const int panel = f.panels.front();
    f.player().drag(panel, f.player().centreOfSlot(panel));
    f.window().activateWindow();
    // The window must really be active first, or there would be no loss of activation for the
    // board to notice.
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QTest::mousePress(f.window().board(), Qt::LeftButton, {}, f.player().centreOfSlot(panel));
    QVERIFY(f.window().board()->dragging());
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // No release was sent. Losing the window must end the drag by itself, because the release
    // might go elsewhere and leave the panel hanging.
    QVERIFY(!f.window().board()->dragging());
    QVERIFY(f.atHome(panel));
    QCOMPARE(f.state().placedCount, 0);
    // The board is left as after any failed drop: the panel at home, its slot free, and the
    // message asking for panels.
    QCOMPARE(f.controls().lblMsg.caption, std::string(MsgPlacePanels));
}

QTEST_MAIN(DragWindowTest)
#include "drag_window_test.moc"
