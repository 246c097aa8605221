// Input through a real X server, as a player's devices send it: xdotool
// holds a key in the server, which repeats it on its own, or carries the
// pointer, and the game's state is read back from its window. Run inside
// an X session of its own with auto-repeat on (x11_session.sh).

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "core/keyboard_placement.h"
#include "core/messages.h"
#include "support/text.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/board_view.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// About one and a half seconds, the time a player leaves a finger resting.
constexpr int kHeldMs = 1500;

// The keys as they pass: at a window, as the X server sent them, or at a
// widget, as the game's widgets received them.
class KeyLog final : public QObject {
public:
    explicit KeyLog(bool atWindows) : atWindows_(atWindows) { qApp->installEventFilter(this); }
    int presses = 0;
    int repeatsArrived = 0;  // presses while the key had not been released, by the times
    QStringList lines;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if ((!press && event->type() != QEvent::KeyRelease) || watched->isWindowType() != atWindows_)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (press) {
            ++presses;
            if (key.timestamp() == lastRelease_)
                ++repeatsArrived;
        } else {
            lastRelease_ = key.timestamp();
        }
        lines << QStringLiteral("%1 %2 t=%3%4")
                     .arg(press ? QStringLiteral("press  ") : QStringLiteral("release"))
                     .arg(QKeySequence(key.key()).toString())
                     .arg(key.timestamp())
                     .arg(key.isAutoRepeat() ? QStringLiteral(" auto-repeat") : QString());
        return false;
    }

private:
    bool atWindows_;
    unsigned long lastRelease_ = 0;
};

bool xdotool(const QString& action, const QString& argument)
{
    return QProcess::execute(QStringLiteral("xdotool"), {action, argument}) == 0;
}

bool movePointer(QPoint global)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                                         QString::number(global.y())}) == 0;
}

// Holds the key in the X server, the event loop running meanwhile.
bool holdKey(const QString& key)
{
    if (!xdotool(QStringLiteral("keydown"), key))
        return false;
    QTest::qWait(kHeldMs);
    const bool released = xdotool(QStringLiteral("keyup"), key);
    QTest::qWait(200);
    return released;
}

// What arrived and what the widgets took, for the test's log.
void report(const char* what, const KeyLog& sent, const KeyLog& received)
{
    qInfo("%s: the X server sent %d presses (%d of them repeats), the widgets received %d", what, sent.presses,
          sent.repeatsArrived, received.presses);
    qInfo("as sent:\n  %s", qPrintable(sent.lines.join(QStringLiteral("\n  "))));
    qInfo("as received:\n  %s", qPrintable(received.lines.join(QStringLiteral("\n  "))));
}

}  // namespace

class X11InputTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aHeldKeyOnStartDealsOnce_data();
    void aHeldKeyOnStartDealsOnce();
    void aHeldKeyOnTheResumePromptAnswersOnce();
    void aHeldKeyOnAPanelTakesItOnce_data();
    void aHeldKeyOnAPanelTakesItOnce();
    void aDragReleasedOutsideTheWindowSendsThePanelHome_data();
    void aDragReleasedOutsideTheWindowSendsThePanelHome();
};

void X11InputTest::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    prepareApplication(*qApp);
}

void X11InputTest::aHeldKeyOnStartDealsOnce_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Return") << QStringLiteral("Return");
    QTest::newRow("space") << QStringLiteral("space");
}

void X11InputTest::aHeldKeyOnStartDealsOnce()
{
    QFETCH(QString, key);
    WindowFixture f(19);
    QVERIFY(f.openPastTitle());
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QCOMPARE(QApplication::focusWidget(), f.window().button(Role::CmndStart));
    KeyLog received(false);
    KeyLog sent(true);

    QVERIFY(holdKey(key));
    report("held on スタート", sent, received);
    QVERIFY2(sent.repeatsArrived > 0, "the X server repeated nothing: is auto-repeat on?");

    QCOMPARE(text(f.controls().lblMsg.caption), text(MsgMemorize));
    QVERIFY(!f.state().dragEnabled);
    QCOMPARE(QApplication::focusWidget(), f.window().button(Role::CmndCharenge));
}

void X11InputTest::aHeldKeyOnTheResumePromptAnswersOnce()
{
    WindowFixture f(19);
    QVERIFY(writeBytes(f.dir().file(QStringLiteral("record.dat")), QByteArray("\x03\x00", 2)));
    QVERIFY(f.open());
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    KeyLog received(false);
    KeyLog sent(true);
    // The key goes down once the prompt has the keyboard, and comes up
    // after the game has gone on past it.
    bool held = false;
    QTimer onPrompt;
    onPrompt.setInterval(10);
    connect(&onPrompt, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (held || !box || QApplication::activeWindow() != box)
            return;
        held = xdotool(QStringLiteral("keydown"), QStringLiteral("Return"));
        // Should the prompt stay open, it is shut, and the test fails below.
        QTimer::singleShot(kHeldMs, box, &QMessageBox::reject);
    });
    onPrompt.start();
    f.player().tick(kTitleEndTick);
    onPrompt.stop();
    QVERIFY(held);
    QTest::qWait(kHeldMs);
    QVERIFY(xdotool(QStringLiteral("keyup"), QStringLiteral("Return")));
    QTest::qWait(200);
    report("held on the resume prompt", sent, received);
    QVERIFY2(sent.repeatsArrived > 0, "the X server repeated nothing: is auto-repeat on?");

    QCOMPARE(f.state().level, Int16{3});
    QCOMPARE(text(f.controls().lblMsg.caption), text(MsgMemorize));
    QVERIFY(!f.state().dragEnabled);
}

void X11InputTest::aHeldKeyOnAPanelTakesItOnce_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("space") << QStringLiteral("space");
    QTest::newRow("Return") << QStringLiteral("Return");
}

void X11InputTest::aHeldKeyOnAPanelTakesItOnce()
{
    QFETCH(QString, key);
    WindowFixture f(23);
    QVERIFY(f.openPastTitle());
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    f.player().key(Qt::Key_Return);
    f.player().key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.window().board());
    QVERIFY(focusedPlace(f.game()).has_value());
    QVERIFY(!heldByKey(f.game()));
    // Every take and every drop, as it happens.
    int changes = 0;
    bool wasHeld = false;
    QTimer watch;
    watch.setInterval(1);
    connect(&watch, &QTimer::timeout, [&] {
        if (heldByKey(f.game()) != wasHeld) {
            wasHeld = !wasHeld;
            ++changes;
        }
    });
    watch.start();
    KeyLog received(false);
    KeyLog sent(true);

    QVERIFY(holdKey(key));
    watch.stop();
    report("held on a panel", sent, received);
    QVERIFY2(sent.repeatsArrived > 0, "the X server repeated nothing: is auto-repeat on?");

    QVERIFY(heldByKey(f.game()));
    QCOMPARE(changes, 1);
}

void X11InputTest::aDragReleasedOutsideTheWindowSendsThePanelHome_data()
{
    QTest::addColumn<bool>("outside");  // else released over an empty slot
    QTest::newRow("released right of the window") << true;
    QTest::newRow("released over an empty slot") << false;
}

void X11InputTest::aDragReleasedOutsideTheWindowSendsThePanelHome()
{
    QFETCH(bool, outside);
    WindowFixture f(29);
    QVERIFY(f.openPastTitle());
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    f.player().key(Qt::Key_Return);
    f.player().key(Qt::Key_Return);
    QVERIFY(f.state().dragEnabled);
    int panel = 0;
    while (!f.controls().img1[static_cast<std::size_t>(panel)].shown)
        ++panel;
    int emptySlot = 0;
    while (!f.controls().img2[static_cast<std::size_t>(emptySlot)].shown)
        ++emptySlot;
    QWidget* board = f.window().board();
    const QPoint from = board->mapToGlobal(f.player().centreOfPanel(panel));
    const QPoint slot = board->mapToGlobal(f.player().centreOfSlot(emptySlot));
    const QPoint to = outside ? QPoint(f.window().frameGeometry().right() + 40, slot.y()) : slot;
    QVERIFY(f.window().screen()->geometry().contains(to));

    QVERIFY(movePointer(from));
    QVERIFY(xdotool(QStringLiteral("mousedown"), QStringLiteral("1")));
    for (int step = 1; step <= 8; ++step) {
        QVERIFY(movePointer(from + (to - from) * step / 8));
        QTest::qWait(20);
    }
    QVERIFY(QTest::qWaitFor([board] { return static_cast<BoardView*>(board)->dragging(); }));
    QVERIFY(xdotool(QStringLiteral("mouseup"), QStringLiteral("1")));
    QVERIFY(QTest::qWaitFor([board] { return !static_cast<BoardView*>(board)->dragging(); }));

    const Control& picture = f.controls().img1[static_cast<std::size_t>(panel)];
    const auto home = static_cast<std::size_t>(f.state().shuffledCell[static_cast<std::size_t>(panel)]);
    QCOMPARE(picture.left == f.state().homeX[home] && picture.top == f.state().homeY[home], outside);
    QCOMPARE(f.state().placedCount, outside ? Int16{0} : Int16{1});
}

QTEST_MAIN(X11InputTest)
#include "x11_input_test.moc"
