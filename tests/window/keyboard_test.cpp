// The game played from the keyboard: every button press is a key on the
// focused button, the mouse only carries the panels, and help comes and
// goes with F1 and Escape.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "core/level_table.h"
#include "core/messages.h"
#include "support/box_answerer.h"
#include "support/text.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/board_view.h"
#include "window/help_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

QAction* helpAction(GameWindow& window)
{
    for (QAction* action : window.menuBar()->actions()) {
        if (action->text() == QStringLiteral("ヘルプ"))
            return action;
    }
    return nullptr;
}

// A key held down, as the keyboard sends it: one press, then presses marked
// as auto-repeated, each going where the focus is at that moment.
void sendKey(QEvent::Type type, Qt::Key key, bool repeated, QWidget* target = QApplication::focusWidget())
{
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return;
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    QKeyEvent event(type, key, modifiers, text, repeated);
    QApplication::sendEvent(target, &event);
}

void sendRepeatsAndRelease(Qt::Key key)
{
    // About 1.5 s of a held key at the usual rate.
    for (int i = 0; i < 40; ++i)
        sendKey(QEvent::KeyPress, key, true);
    sendKey(QEvent::KeyRelease, key, false);
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theWholeGameIsPlayedWithKeysOnTheFocusedButton_data();
    void theWholeGameIsPlayedWithKeysOnTheFocusedButton();
    void answerLosesTheFocusWithADropElsewhereAndTakesItBackWhenAllArePlaced();
    void tabKeepsToTheOneButtonThatCanBePressed_data();
    void tabKeepsToTheOneButtonThatCanBePressed();
    void aBoardResumedAtStartUpGivesChallengeTheFocus();
    void aHeldKeyPressesOnce_data();
    void aHeldKeyPressesOnce();
    void f1OpensTheHelpAtEveryPhaseAndEscapeClosesIt_data();
    void f1OpensTheHelpAtEveryPhaseAndEscapeClosesIt();
    void theHelpMenuNamesItsKey();
};

void KeyboardTest::initTestCase()
{
    prepareApplication(*qApp);
}

void KeyboardTest::theWholeGameIsPlayedWithKeysOnTheFocusedButton_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("countdown");  // the memorise time runs out instead of a press of Challenge
    QTest::newRow("Return") << Qt::Key_Return << false;
    QTest::newRow("Space") << Qt::Key_Space << false;
    QTest::newRow("Enter on the keypad, countdown") << Qt::Key_Enter << true;
}

void KeyboardTest::theWholeGameIsPlayedWithKeysOnTheFocusedButton()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, countdown);
    WindowFixture f(31);
    QVERIFY(openActive(f));
    GameWindow& w = f.window();
    Player& p = f.player();
    const Controls& c = f.controls();
    QCOMPARE(focused(), w.button(Role::CmndStart));

    bool missedOnce = false;
    for (Int16 level = 1; level <= 4;) {
        const LevelRow row = *LevelTable(level);
        p.key(key);
        QCOMPARE(text(c.lblMsg.caption), text(MsgMemorize));
        QCOMPARE(focused(), w.button(Role::CmndCharenge));
        p.memorise();
        if (countdown)
            p.tick(row.memoriseSeconds);
        else
            p.key(key);
        QCOMPARE(text(c.lblMsg.caption), text(MsgPlacePanels));
        QCOMPARE(focused(), w.board());  // no button can be pressed: the board takes the keys

        const bool miss = !missedOnce;
        p.placeAll(miss);
        QCOMPARE(focused(), w.button(Role::CmndKaito));
        p.key(key);
        QVERIFY(!f.state().dragEnabled);
        QCOMPARE(focused(), w.button(Role::CmndStart));
        if (miss) {
            missedOnce = true;
            QCOMPARE(text(c.lblMsg.caption), text(MsgMissed));
            continue;
        }
        ++level;
    }
    QCOMPARE(text(c.lblMsg.caption), text(MsgGameClear));
    QCOMPARE(w.button(Role::CmndStart)->text(), text(kRestartCaption));

    p.key(key);
    QCOMPARE(f.state().level, Int16{1});
    QCOMPARE(text(c.lblMsg.caption), text(MsgMemorize));
    QCOMPARE(focused(), w.button(Role::CmndCharenge));
}

void KeyboardTest::answerLosesTheFocusWithADropElsewhereAndTakesItBackWhenAllArePlaced()
{
    WindowFixture f(5);
    QVERIFY(openActive(f));
    GameWindow& w = f.window();
    Player& p = f.player();
    p.key(Qt::Key_Return);
    p.memorise();
    p.key(Qt::Key_Return);
    p.placeAll();
    QCOMPARE(focused(), w.button(Role::CmndKaito));

    // Carried off its slot onto the background, a panel goes home.
    int panel = 0;
    while (!f.controls().img1[static_cast<std::size_t>(panel)].shown)
        ++panel;
    const QPoint slot = p.centreOfPanel(panel);
    p.drag(panel, QPoint(300, 440));
    QVERIFY(!w.button(Role::CmndKaito)->isEnabled());
    QCOMPARE(focused(), w.board());

    p.drag(panel, slot);
    QVERIFY(w.button(Role::CmndKaito)->isEnabled());
    QCOMPARE(focused(), w.button(Role::CmndKaito));
    p.key(Qt::Key_Space);
    QCOMPARE(f.controls().lblScore.caption, scoreText(3, 3));
    QCOMPARE(focused(), w.button(Role::CmndStart));
}

void KeyboardTest::tabKeepsToTheOneButtonThatCanBePressed_data()
{
    QTest::addColumn<int>("presses");  // Return presses after the beginner board, with every panel placed after 2
    QTest::addColumn<Role>("button");
    QTest::addColumn<bool>("board");  // memorising and the drag phase: Tab goes between the button and the board
    QTest::newRow("beginner board") << 0 << Role::CmndStart << false;
    QTest::newRow("memorising") << 1 << Role::CmndCharenge << true;
    QTest::newRow("every panel placed") << 2 << Role::CmndKaito << true;
    QTest::newRow("answered") << 3 << Role::CmndStart << false;
}

void KeyboardTest::tabKeepsToTheOneButtonThatCanBePressed()
{
    QFETCH(int, presses);
    QFETCH(Role, button);
    QFETCH(bool, board);
    WindowFixture f(11);
    QVERIFY(openActive(f));
    Player& p = f.player();
    for (int i = 0; i < presses; ++i) {
        if (i == 1)
            p.memorise();
        p.key(Qt::Key_Return);
        if (i == 1)
            p.placeAll();
    }
    QPushButton* only = f.window().button(button);
    QCOMPARE(focused(), only);
    p.key(Qt::Key_Tab);
    QCOMPARE(focused(), board ? static_cast<QWidget*>(f.window().board()) : static_cast<QWidget*>(only));
    p.key(Qt::Key_Backtab);
    QCOMPARE(focused(), only);
}

void KeyboardTest::aBoardResumedAtStartUpGivesChallengeTheFocus()
{
    WindowFixture f(3);
    QVERIFY(writeBytes(f.dir().file(QStringLiteral("record.dat")), QByteArray("\x03\x00", 2)));
    QVERIFY(f.open());
    {
        BoxAnswerer answerer({QMessageBox::Yes});
        f.player().tick(kTitleEndTick);
        QCOMPARE(answerer.seen().size(), std::size_t{1});
    }
    QCOMPARE(f.state().level, Int16{3});
    QCOMPARE(f.window().focusWidget(), f.window().button(Role::CmndCharenge));
    // The window comes back to the front once the box is answered, as a
    // desktop brings it; the offscreen screen needs asking.
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QCOMPARE(focused(), f.window().button(Role::CmndCharenge));
    f.player().key(Qt::Key_Return);
    QCOMPARE(text(f.controls().lblMsg.caption), text(MsgPlacePanels));
}

void KeyboardTest::aHeldKeyPressesOnce_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("resumePrompt");  // held on the resume prompt instead of the beginner board
    QTest::newRow("Return at the beginner board") << Qt::Key_Return << false;
    QTest::newRow("Enter on the keypad at the beginner board") << Qt::Key_Enter << false;
    QTest::newRow("Space at the beginner board") << Qt::Key_Space << false;
    QTest::newRow("Return on the resume prompt") << Qt::Key_Return << true;
}

// The first press deals (or answers Yes and deals), or for Space its
// release; the repeats press nothing, so the board stays to be memorised.
void KeyboardTest::aHeldKeyPressesOnce()
{
    QFETCH(Qt::Key, key);
    QFETCH(bool, resumePrompt);
    WindowFixture f(19);
    if (resumePrompt) {
        QVERIFY(writeBytes(f.dir().file(QStringLiteral("record.dat")), QByteArray("\x03\x00", 2)));
        QVERIFY(f.open());
        // The press goes to the box; should it stay open, it is shut, and
        // the test fails below instead of waiting for ever.
        bool pressed = false;
        QTimer press;
        press.setInterval(5);
        connect(&press, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (pressed) {
                box->reject();
                return;
            }
            pressed = true;
            sendKey(QEvent::KeyPress, key, false, box->focusWidget() ? box->focusWidget() : box);
        });
        press.start();
        f.player().tick(kTitleEndTick);
        QVERIFY(pressed);
        QCOMPARE(f.state().level, Int16{3});
        f.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    } else {
        QVERIFY(openActive(f));
        sendKey(QEvent::KeyPress, key, false);
    }
    sendRepeatsAndRelease(key);

    QCOMPARE(text(f.controls().lblMsg.caption), text(MsgMemorize));
    QVERIFY(!f.state().dragEnabled);
    QVERIFY(f.window().button(Role::CmndCharenge)->isEnabled());
    QCOMPARE(focused(), f.window().button(Role::CmndCharenge));
}

void KeyboardTest::f1OpensTheHelpAtEveryPhaseAndEscapeClosesIt_data()
{
    QTest::addColumn<int>("ticks");    // ticks after the window's load
    QTest::addColumn<int>("presses");  // then Return presses on the focused button
    QTest::newRow("title") << 2 << 0;
    QTest::newRow("beginner board") << kTitleEndTick << 0;
    QTest::newRow("memorising") << kTitleEndTick << 1;
    QTest::newRow("dragging") << kTitleEndTick << 2;
}

void KeyboardTest::f1OpensTheHelpAtEveryPhaseAndEscapeClosesIt()
{
    QFETCH(int, ticks);
    QFETCH(int, presses);
    WindowFixture f(17);
    QVERIFY(QFile::copy(QStringLiteral(RUKIMO_HELP_DOCUMENT), f.dir().file(QStringLiteral("Rukimo.html"))));
    QVERIFY(f.open());
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    Player& p = f.player();
    p.tick(ticks);
    for (int i = 0; i < presses; ++i)
        p.key(Qt::Key_Return);
    const Form before = f.game().form;
    QWidget* focusBefore = f.window().focusWidget();

    p.key(Qt::Key_F1);
    HelpWindow* help = f.window().helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->browser()->source().fragment(), QStringLiteral("context-1"));
    // Qt counts a window that belongs to the active one as active already:
    // wait until the help window itself has the keyboard.
    QVERIFY(QTest::qWaitFor([help] { return QApplication::activeWindow() == help; }));
    QCOMPARE(QApplication::activeWindow(), help);
    QCOMPARE(f.game().form.state.tickCount, before.state.tickCount);
    QCOMPARE(f.game().form.timerRunning, before.timerRunning);
    QCOMPARE(f.game().form.controls.lblMsg.caption, before.controls.lblMsg.caption);

    p.key(Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    QCOMPARE(f.window().focusWidget(), focusBefore);
    QCOMPARE(f.game().form.controls.lblMsg.caption, before.controls.lblMsg.caption);
}

void KeyboardTest::theHelpMenuNamesItsKey()
{
    WindowFixture f;
    QVERIFY(f.open());
    QAction* help = helpAction(f.window());
    QVERIFY(help);
    QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(f.window().menuBar()->toolTip().contains(QStringLiteral("F1")));
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
