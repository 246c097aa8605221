// The board played with the keys alone: the real window, real key events,
// and not one mouse event; and the focus frame the keys are shown by.

#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <map>
#include <string>

#include "core/board_relations.h"
#include "core/keyboard_placement.h"
#include "core/layout.h"
#include "core/messages.h"
#include "support/arrow_keys.h"
#include "support/board_reading.h"
#include "support/control_rect.h"
#include "support/text.h"
#include "support/window_fixture.h"
#include "window/board_view.h"
#include "window/help_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

const QColor kBoardBackground(192, 192, 255);

// Counts every mouse event the application delivers.
class MouseWatch final : public QObject {
public:
    MouseWatch() { QCoreApplication::instance()->installEventFilter(this); }
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel: ++seen; break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Which name stood under each panel while memorising.
std::map<int, std::string> namesUnderPanels(const Controls& c)
{
    std::map<int, std::string> names;
    for (int i = 0; i < kPictures; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (c.img1[u].shown && c.lbl1[u].shown)
            names[i] = c.lbl1[u].caption;
    }
    return names;
}

// Carries every panel onto the slot above its memorised name with the keys;
// a miss swaps the first two targets. False where a key did not do its part.
bool placeByKeys(WindowFixture& f, const std::map<int, std::string>& names, bool miss, Qt::Key take)
{
    std::vector<std::pair<int, int>> moves;
    for (const auto& [panel, name] : names)
        moves.emplace_back(panel, slotAboveName(f.controls(), name));
    if (miss)
        std::swap(moves[0].second, moves[1].second);
    for (const auto& [panel, slot] : moves) {
        if (!arrowTo(f.player(), f.game(), {Role::Img1, panel}))
            return false;
        f.player().key(take);
        if (!heldByKey(f.game()))
            return false;
        if (!arrowTo(f.player(), f.game(), {Role::Img2, slot}))
            return false;
        f.player().key(take);
        if (panelOnSlot(f.game().form, slot) != panel)
            return false;
    }
    return true;
}

// The colour of a logical pixel of the board, on an image grabbed at the
// screen's pixel ratio: every device pixel of it must agree.
std::optional<QColor> logicalPixel(const QImage& image, QPoint p)
{
    const qreal ratio = image.devicePixelRatio();
    const int n = static_cast<int>(ratio);
    const QColor first = image.pixelColor(p * n);
    for (int dy = 0; dy < n; ++dy) {
        for (int dx = 0; dx < n; ++dx) {
            if (image.pixelColor(p.x() * n + dx, p.y() * n + dy) != first)
                return std::nullopt;
        }
    }
    return first;
}

// The board as the screen shows it: what its paints so far left there, not
// a fresh drawing, so that a repaint that never came is seen.
QImage onScreen(WindowFixture& f)
{
    BoardView* board = f.window().board();
    const QPoint at = board->mapTo(&f.window(), QPoint(0, 0));
    return f.window()
        .screen()
        ->grabWindow(f.window().winId(), at.x(), at.y(), board->width(), board->height())
        .toImage();
}

// The screen shows the board as a fresh drawing of it would: no repaint is
// still to come.
bool screenCaughtUp(WindowFixture& f)
{
    return onScreen(f).convertToFormat(QImage::Format_RGB32) == f.grab().convertToFormat(QImage::Format_RGB32);
}

// The offscreen screen of Qt 6.4 grabs a scaled window at half its pixels;
// there the screen cannot be read back.
bool screenReadsBack(WindowFixture& f)
{
    const QImage image = onScreen(f);
    return image.width() == static_cast<int>(f.window().board()->width() * image.devicePixelRatio());
}

// The focus frame's black and white bands at the middle of a place's left
// side, as an image shows them.
bool ringAt(const QImage& image, const QRect& place)
{
    return logicalPixel(image, {place.left() - 2, place.center().y()}) == std::optional<QColor>(Qt::black) &&
           logicalPixel(image, {place.left() - 1, place.center().y()}) == std::optional<QColor>(Qt::white);
}

QRect focusedRect(WindowFixture& f)
{
    return rectOf(control(f.game().form, *focusedPlace(f.game())));
}

// One colour channel of the picture under the veil of a panel the keys hold.
int veiled(int channel)
{
    return channel * (255 - 144) / 255;
}

// Pixels of a rectangle that differ between two images of the board.
int changedPixels(const QImage& a, const QImage& b, const QRect& logical)
{
    const int n = static_cast<int>(a.devicePixelRatio());
    int changed = 0;
    for (int y = logical.top() * n; y < (logical.bottom() + 1) * n; ++y) {
        for (int x = logical.left() * n; x < (logical.right() + 1) * n; ++x)
            changed += a.pixelColor(x, y) != b.pixelColor(x, y) ? 1 : 0;
    }
    return changed;
}

// Along a line of the board, how many device pixels are black and how many
// are not.
std::pair<int, int> dashesAndGaps(const QImage& image, int y, int fromX, int toX)
{
    const int n = static_cast<int>(image.devicePixelRatio());
    int dashes = 0;
    int gaps = 0;
    for (int x = fromX * n; x < toX * n; ++x) {
        bool black = false;
        for (int dy = 0; dy < n; ++dy)
            black = black || image.pixelColor(x, y * n + dy) == QColor(Qt::black);
        ++(black ? dashes : gaps);
    }
    return {dashes, gaps};
}

}  // namespace

class KeyboardPlacementWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theWholeGameIsPlayedToGameClearWithKeysAlone_data();
    void theWholeGameIsPlayedToGameClearWithKeysAlone();
    void theFocusFrameRingsThePlaceAndReadsOnWhatLiesUnderIt_data();
    void theFocusFrameRingsThePlaceAndReadsOnWhatLiesUnderIt();
    void aMousePlayerSeesNoFocusFrame();
    void aPanelHeldByTheKeysIsVeiledWhereItLies();
    void theHeldOutlineShowsOnAnEmptySlotAndNeverOverAnotherPicture();
    void aPanelHeldByTheMouseIsNotVeiled();
    void theFrameLeavesTheScreenWhenTheFocusLeavesTheBoard_data();
    void theFrameLeavesTheScreenWhenTheFocusLeavesTheBoard();
    void theFrameFollowsTheInputUsedLastOnScreen_data();
    void theFrameFollowsTheInputUsedLastOnScreen();
    void whileMemorisingTheBoardComesAfterChallengeAndTheArrowsWalkIt();
    void aKeyWithCtrlAltOrMetaLeavesTheBoardAlone_data();
    void aKeyWithCtrlAltOrMetaLeavesTheBoardAlone();
};

void KeyboardPlacementWindowTest::theWholeGameIsPlayedToGameClearWithKeysAlone_data()
{
    QTest::addColumn<int>("missAt");  // the level whose first board is missed
    QTest::addColumn<Qt::Key>("take");
    QTest::newRow("miss at level 1, Space") << 1 << Qt::Key_Space;
    QTest::newRow("miss at level 2, Return") << 2 << Qt::Key_Return;
    QTest::newRow("miss at level 3, Enter on the keypad") << 3 << Qt::Key_Enter;
    QTest::newRow("miss at level 4, Space") << 4 << Qt::Key_Space;
}

void KeyboardPlacementWindowTest::theWholeGameIsPlayedToGameClearWithKeysAlone()
{
    QFETCH(int, missAt);
    QFETCH(Qt::Key, take);
    MouseWatch mouse;
    WindowFixture f(41);
    QVERIFY(openActive(f));
    GameWindow& w = f.window();
    Player& p = f.player();
    const Controls& c = f.controls();
    QCOMPARE(focused(), w.button(Role::CmndStart));

    bool missed = false;
    for (Int16 level = 1; level <= 4;) {
        p.key(Qt::Key_Space);
        QCOMPARE(focused(), w.button(Role::CmndCharenge));
        const std::map<int, std::string> names = namesUnderPanels(c);
        p.key(Qt::Key_Space);
        QCOMPARE(text(c.lblMsg.caption), text(MsgPlacePanels));
        QCOMPARE(focused(), w.board());
        QVERIFY(w.board()->focusFrameShown());

        const bool miss = level == missAt && !missed;
        QVERIFY(placeByKeys(f, names, miss, take));
        QCOMPARE(text(c.lblMsg.caption), text(MsgAllPlaced));
        QCOMPARE(focused(), w.button(Role::CmndKaito));
        p.key(Qt::Key_Space);
        QCOMPARE(focused(), w.button(Role::CmndStart));
        const int total = 3 * level;
        QCOMPARE(lastResult(f.game().form), (std::optional<BoardResult>({miss ? total - 2 : total, total})));
        if (miss) {
            missed = true;
            QCOMPARE(text(c.lblMsg.caption), text(MsgMissed));
            continue;
        }
        ++level;
    }
    QCOMPARE(text(c.lblMsg.caption), text(MsgGameClear));
    QCOMPARE(f.state().level, Int16{1});
    QCOMPARE(mouse.seen, 0);
}

void KeyboardPlacementWindowTest::theFocusFrameRingsThePlaceAndReadsOnWhatLiesUnderIt_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("place");
    for (const int level : {1, 4}) {
        for (const char* place : {"picture", "empty slot", "filled slot"})
            QTest::newRow(qPrintable(QStringLiteral("level %1, %2").arg(level).arg(QLatin1String(place))))
                << level << QString::fromLatin1(place);
    }
}

void KeyboardPlacementWindowTest::theFocusFrameRingsThePlaceAndReadsOnWhatLiesUnderIt()
{
    QFETCH(int, level);
    QFETCH(QString, place);
    WindowFixture f(43);
    QVERIFY(openActive(f));
    f.state().level = static_cast<Int16>(level);
    Player& p = f.player();
    p.key(Qt::Key_Space);
    p.key(Qt::Key_Space);
    // Slot 0's place: at the top level the level label reaches over it.
    ControlId target = *focusedPlace(f.game());
    const auto slotOnCellZero = [&] {
        for (int k = 0; k < kPictures; ++k) {
            const Control& s = f.controls().img2[static_cast<std::size_t>(k)];
            if (s.left == designSlotX(0) && s.top == designCellY(0))
                return ControlId{Role::Img2, k};
        }
        return ControlId{};
    };
    if (place != QLatin1String("picture")) {
        const ControlId slot = slotOnCellZero();
        if (place == QLatin1String("filled slot")) {
            p.key(Qt::Key_Space);
            QVERIFY(arrowTo(f.player(), f.game(), slot));
            p.key(Qt::Key_Space);
            QVERIFY(panelOnSlot(f.game().form, slot.index));
        }
        QVERIFY(arrowTo(f.player(), f.game(), slot));
        target = slot;
    }
    QCOMPARE(focusedPlace(f.game()), std::optional<ControlId>(target));

    const QImage framed = f.grab();
    // A mouse press on the background takes the frame away, for the board
    // as it is without it.
    QTest::mouseClick(f.window().board(), Qt::LeftButton, {}, QPoint(300, 440));
    QVERIFY(!f.window().board()->focusFrameShown());
    const QImage plain = f.grab();
    QCOMPARE(framed.size(), plain.size());

    // Around the place, from outside in: two black pixels, then one white,
    // whatever lies under them; nothing else on the board changes.
    const QRect r = rectOf(control(f.game().form, target));
    const QRect outer = r.adjusted(-3, -3, 3, 3);
    const QRect white = r.adjusted(-1, -1, 1, 1);
    const int n = static_cast<int>(framed.devicePixelRatio());
    int wrong = 0;
    QString first;
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
            const QPoint q(x / n, y / n);
            QColor expected = plain.pixelColor(x, y);
            if (outer.contains(q) && !r.contains(q))
                expected = white.contains(q) ? QColor(Qt::white) : QColor(Qt::black);
            if (framed.pixelColor(x, y) != expected && wrong++ == 0)
                first = QStringLiteral("first at (%1, %2)").arg(x).arg(y);
        }
    }
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels wrong, %2").arg(wrong).arg(first)));
    // The ring is unlike the plain board everywhere: it can always be seen.
    QVERIFY(logicalPixel(plain, {r.left() - 2, r.center().y()}) != std::optional<QColor>(Qt::black) ||
            logicalPixel(plain, {r.left() - 1, r.center().y()}) != std::optional<QColor>(Qt::white));
}

void KeyboardPlacementWindowTest::aMousePlayerSeesNoFocusFrame()
{
    WindowFixture f(43);
    QVERIFY(openActive(f));
    Player& p = f.player();
    p.press(Role::CmndStart);
    p.press(Role::CmndCharenge);
    QCOMPARE(focused(), f.window().board());
    QVERIFY(!f.window().board()->focusFrameShown());
    const QRect r = rectOf(control(f.game().form, *focusedPlace(f.game())));
    QCOMPARE(logicalPixel(f.grab(), {r.left() - 2, r.center().y()}), std::optional<QColor>(kBoardBackground));

    // The first key brings it; the next mouse press takes it away again.
    p.key(Qt::Key_Right);
    QVERIFY(f.window().board()->focusFrameShown());
    const QRect next = rectOf(control(f.game().form, *focusedPlace(f.game())));
    QCOMPARE(logicalPixel(f.grab(), {next.left() - 2, next.center().y()}), std::optional<QColor>(Qt::black));
    QTest::mouseClick(f.window().board(), Qt::LeftButton, {}, QPoint(300, 440));
    QVERIFY(!f.window().board()->focusFrameShown());
}

void KeyboardPlacementWindowTest::aPanelHeldByTheKeysIsVeiledWhereItLies()
{
    WindowFixture f(43);
    QVERIFY(openActive(f));
    Player& p = f.player();
    p.key(Qt::Key_Space);
    p.key(Qt::Key_Space);
    const QRect r = focusedRect(f);
    const QImage before = f.grab();
    p.key(Qt::Key_Space);
    QVERIFY(heldByKey(f.game()));
    const QImage held = f.grab();

    // Inside its border the picture is dimmed all over; nothing else on the
    // board changes, the focus frame around it included.
    const int n = static_cast<int>(held.devicePixelRatio());
    const QRect inside = r.adjusted(1, 1, -1, -1);
    int wrong = 0;
    for (int y = 0; y < held.height(); ++y) {
        for (int x = 0; x < held.width(); ++x) {
            const QColor plain = before.pixelColor(x, y);
            QColor expected = plain;
            if (inside.contains(QPoint(x / n, y / n)))
                expected = QColor(veiled(plain.red()), veiled(plain.green()), veiled(plain.blue()));
            const QColor got = held.pixelColor(x, y);
            const bool close = std::abs(got.red() - expected.red()) <= 2 &&
                               std::abs(got.green() - expected.green()) <= 2 &&
                               std::abs(got.blue() - expected.blue()) <= 2;
            wrong += close ? 0 : 1;
        }
    }
    QCOMPARE(wrong, 0);
    // Plain to see: the picture's white ground turns a mid grey.
    QVERIFY(logicalPixel(held, r.topLeft() + QPoint(4, 4))->lightness() < 128);

    p.key(Qt::Key_Escape);
    QVERIFY(!f.game().pickUp);
    QCOMPARE(changedPixels(f.grab(), before, r), 0);
}

void KeyboardPlacementWindowTest::theHeldOutlineShowsOnAnEmptySlotAndNeverOverAnotherPicture()
{
    WindowFixture f(43);
    QVERIFY(openActive(f));
    Player& p = f.player();
    p.key(Qt::Key_Space);
    p.key(Qt::Key_Space);
    const QRect heldRect = focusedRect(f);
    p.key(Qt::Key_Space);
    QVERIFY(heldByKey(f.game()));

    // On the next picture at home: that picture is drawn as it is, with the
    // focus frame alone, as when nothing is held.
    p.key(Qt::Key_Right);
    const ControlId other = *focusedPlace(f.game());
    QCOMPARE(other.role, Role::Img1);
    const QRect o = rectOf(control(f.game().form, other));
    QVERIFY(!o.intersects(heldRect));
    const QImage holding = f.grab();
    QVERIFY(ringAt(holding, o));
    f.game().pickUp.reset();  // the same board with nothing held
    const QImage notHolding = f.grab();
    QVERIFY(!heldByKey(f.game()));
    QCOMPARE(changedPixels(holding, notHolding, o.adjusted(-3, -3, 3, 3)), 0);
    p.key(Qt::Key_Left);
    p.key(Qt::Key_Space);
    QVERIFY(heldByKey(f.game()));

    // On an empty slot: the dashed outline inside its border, where a drop
    // would lay the picture; the focus frame around it as ever.
    p.key(Qt::Key_End);
    const ControlId slot = *focusedPlace(f.game());
    QCOMPARE(slot.role, Role::Img2);
    const QRect s = rectOf(control(f.game().form, slot));
    const QImage onSlot = f.grab();
    QVERIFY(ringAt(onSlot, s));
    const auto [dashes, gaps] = dashesAndGaps(onSlot, s.top() + 3, s.left() + 3, s.right() - 3);
    const int n = static_cast<int>(onSlot.devicePixelRatio());
    QVERIFY2(dashes > 10 * n && gaps > 10 * n,
             qPrintable(QStringLiteral("%1 dashes, %2 gaps").arg(dashes).arg(gaps)));
    // Nothing dashed lies outside the focus frame, over the pictures beside.
    const auto [outsideDashes, outsideGaps] = dashesAndGaps(onSlot, s.top() - 6, s.left(), s.right());
    QCOMPARE(outsideDashes, 0);
    QVERIFY(outsideGaps > 0);

    // A mouse press changes nothing while the keys hold the panel.
    QTest::mouseClick(f.window().board(), Qt::LeftButton, {}, s.center());
    QVERIFY(heldByKey(f.game()));
    QVERIFY(f.window().board()->focusFrameShown());
}

void KeyboardPlacementWindowTest::aPanelHeldByTheMouseIsNotVeiled()
{
    WindowFixture f(43);
    QVERIFY(openActive(f));
    Player& p = f.player();
    p.press(Role::CmndStart);
    p.press(Role::CmndCharenge);
    const QRect r = rectOf(control(f.game().form, boardPlaces(f.game().form).front()));
    const QImage before = f.grab();
    QTest::mousePress(f.window().board(), Qt::LeftButton, {}, r.center());
    QVERIFY(f.window().board()->dragging());
    QVERIFY(!heldByKey(f.game()));
    // The mouse's outline lies on the picture where it was taken up; inside
    // that, the picture is as it was.
    QCOMPARE(changedPixels(f.grab(), before, r.adjusted(1, 1, -1, -1)), 0);
    QTest::mouseRelease(f.window().board(), Qt::LeftButton, {}, r.center());
    QVERIFY(!f.game().pickUp);
}

void KeyboardPlacementWindowTest::theFrameLeavesTheScreenWhenTheFocusLeavesTheBoard_data()
{
    QTest::addColumn<bool>("tab");  // Tab on to Answer; otherwise another window takes the keyboard
    QTest::newRow("Tab on to the answer button") << true;
    QTest::newRow("another window made active") << false;
}

void KeyboardPlacementWindowTest::theFrameLeavesTheScreenWhenTheFocusLeavesTheBoard()
{
    QFETCH(bool, tab);
    WindowFixture f(43);
    QVERIFY(openActive(f));
    if (!screenReadsBack(f))
        QSKIP("this screen gives back no true copy of what it shows at this scale");
    Player& p = f.player();
    p.key(Qt::Key_Space);
    p.memorise();
    p.key(Qt::Key_Space);
    if (tab) {
        p.placeAll();
        QCOMPARE(focused(), f.window().button(Role::CmndKaito));
        p.key(Qt::Key_Tab);
    }
    QCOMPARE(focused(), f.window().board());
    const QRect r = focusedRect(f);
    QVERIFY(QTest::qWaitFor([&f] { return screenCaughtUp(f); }));
    QVERIFY(ringAt(onScreen(f), r));

    QWidget other;
    if (tab) {
        p.key(Qt::Key_Tab);
        QCOMPARE(focused(), f.window().button(Role::CmndKaito));
    } else {
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!f.window().board()->hasFocus());
    }
    QVERIFY(QTest::qWaitFor([&f, &r] { return !ringAt(onScreen(f), r); }));
}

void KeyboardPlacementWindowTest::theFrameFollowsTheInputUsedLastOnScreen_data()
{
    QTest::addColumn<bool>("byKeys");  // the board reached by keys, then the mouse pressed elsewhere
    QTest::newRow("a key that moves nothing brings the frame") << false;
    QTest::newRow("a mouse press off the board takes it away") << true;
}

void KeyboardPlacementWindowTest::theFrameFollowsTheInputUsedLastOnScreen()
{
    QFETCH(bool, byKeys);
    WindowFixture f(43);
    QVERIFY(openActive(f));
    if (!screenReadsBack(f))
        QSKIP("this screen gives back no true copy of what it shows at this scale");
    Player& p = f.player();
    if (byKeys) {
        p.key(Qt::Key_Space);
        p.key(Qt::Key_Space);
    } else {
        p.press(Role::CmndStart);
        p.press(Role::CmndCharenge);
    }
    QCOMPARE(focused(), f.window().board());
    const QRect r = focusedRect(f);
    QVERIFY(QTest::qWaitFor([&f] { return screenCaughtUp(f); }));
    QCOMPARE(ringAt(onScreen(f), r), byKeys);

    // Neither input reaches the rules: only the board's own repaint can
    // show the change.
    if (byKeys) {
        QMenuBar* bar = f.window().menuBar();
        const QPoint empty(bar->width() - 5, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, empty);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, empty);
        QVERIFY(!f.window().helpWindow() || !f.window().helpWindow()->isVisible());
    } else {
        p.key(Qt::Key_Shift);
    }
    QCOMPARE(focused(), f.window().board());
    QCOMPARE(f.window().board()->focusFrameShown(), !byKeys);
    QVERIFY(QTest::qWaitFor([&f, &r, byKeys] { return ringAt(onScreen(f), r) == !byKeys; }));
}

void KeyboardPlacementWindowTest::whileMemorisingTheBoardComesAfterChallengeAndTheArrowsWalkIt()
{
    WindowFixture f(43);
    QVERIFY(openActive(f));
    Player& p = f.player();
    f.state().level = 2;
    p.key(Qt::Key_Space);
    QCOMPARE(focused(), f.window().button(Role::CmndCharenge));
    QVERIFY(!f.window().board()->focusFrameShown());

    p.key(Qt::Key_Tab);
    QCOMPARE(focused(), f.window().board());
    QVERIFY(f.window().board()->focusFrameShown());
    const ControlId first = *focusedPlace(f.game());
    QCOMPARE(first.role, Role::Img1);
    QVERIFY(ringAt(f.grab(), focusedRect(f)));
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_End}) {
        p.key(key);
        QCOMPARE(focusedPlace(f.game())->role, Role::Img1);
    }
    QVERIFY(*focusedPlace(f.game()) != first);
    // Space and Return take nothing up and press nothing.
    p.key(Qt::Key_Space);
    p.key(Qt::Key_Return);
    QVERIFY(!f.game().pickUp);
    QVERIFY(!f.state().dragEnabled);
    p.key(Qt::Key_Home);
    QCOMPARE(focusedPlace(f.game()), std::optional<ControlId>(first));

    p.key(Qt::Key_Tab);
    QCOMPARE(focused(), f.window().button(Role::CmndCharenge));
    p.key(Qt::Key_Space);
    QVERIFY(f.state().dragEnabled);
    QCOMPARE(focused(), f.window().board());
}

void KeyboardPlacementWindowTest::aKeyWithCtrlAltOrMetaLeavesTheBoardAlone_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Ctrl+Right") << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Alt+Down") << Qt::Key_Down << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Meta+Right") << Qt::Key_Right << Qt::KeyboardModifiers(Qt::MetaModifier);
    QTest::newRow("Ctrl+Space") << Qt::Key_Space << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Alt+Return") << Qt::Key_Return << Qt::KeyboardModifiers(Qt::AltModifier);
}

void KeyboardPlacementWindowTest::aKeyWithCtrlAltOrMetaLeavesTheBoardAlone()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    WindowFixture f(43);
    QVERIFY(openActive(f));
    f.player().press(Role::CmndStart);
    f.player().press(Role::CmndCharenge);
    QCOMPARE(focused(), f.window().board());
    const std::optional<ControlId> before = focusedPlace(f.game());
    QVERIFY(before);
    QTest::keyClick(f.window().board(), key, modifiers);
    QVERIFY(focusedPlace(f.game()) == before);
    QVERIFY(!f.game().pickUp);
}

QTEST_MAIN(KeyboardPlacementWindowTest)
#include "keyboard_placement_window_test.moc"
