// The board played with the keys alone: the real window, real key events,
// and not one mouse event; and the focus frame the keys are shown by.

#include <QApplication>
#include <QPushButton>
#include <QTest>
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

}  // namespace

class KeyboardPlacementWindowTest : public QObject {
    Q_OBJECT
private slots:
    void theWholeGameIsPlayedToGameClearWithKeysAlone_data();
    void theWholeGameIsPlayedToGameClearWithKeysAlone();
    void theFocusFrameRingsThePlaceAndReadsOnWhatLiesUnderIt_data();
    void theFocusFrameRingsThePlaceAndReadsOnWhatLiesUnderIt();
    void aMousePlayerSeesNoFocusFrame();
    void aPanelHeldByTheKeysShowsTheDashedOutlineBesideTheFrame();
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

void KeyboardPlacementWindowTest::aPanelHeldByTheKeysShowsTheDashedOutlineBesideTheFrame()
{
    WindowFixture f(43);
    QVERIFY(openActive(f));
    Player& p = f.player();
    p.key(Qt::Key_Space);
    p.key(Qt::Key_Space);
    const QRect r = rectOf(control(f.game().form, *focusedPlace(f.game())));
    p.key(Qt::Key_Space);
    QVERIFY(heldByKey(f.game()));
    const QImage held = f.grab();
    // The outline is the mouse's dashed one, lifted up and right: along its
    // top edge, above the ring, black dashes with gaps of background. At
    // twice the pixels its line may fall across two rows of the board's.
    const int n = static_cast<int>(held.devicePixelRatio());
    const int top = r.top() - 6;
    int dashes = 0;
    int gaps = 0;
    for (int x = (r.left() + 6) * n; x < (r.right() + 7) * n; ++x) {
        bool black = false;
        for (int y = top * n - 1; y <= top * n + n; ++y)
            black = black || held.pixelColor(x, y) == QColor(Qt::black);
        ++(black ? dashes : gaps);
    }
    QVERIFY2(dashes > 10 * n && gaps > 10 * n,
             qPrintable(QStringLiteral("%1 dashes, %2 gaps").arg(dashes).arg(gaps)));
    QCOMPARE(logicalPixel(held, {r.left() - 3, r.center().y()}), std::optional<QColor>(Qt::black));

    // A mouse press changes nothing while the keys hold the panel.
    QTest::mouseClick(f.window().board(), Qt::LeftButton, {}, r.center());
    QVERIFY(heldByKey(f.game()));
    QVERIFY(f.window().board()->focusFrameShown());
    p.key(Qt::Key_Escape);
    QVERIFY(!f.game().pickUp);
    QCOMPARE(logicalPixel(f.grab(), {r.left() + 10, top}), std::optional<QColor>(kBoardBackground));
}

QTEST_MAIN(KeyboardPlacementWindowTest)
#include "keyboard_placement_window_test.moc"
