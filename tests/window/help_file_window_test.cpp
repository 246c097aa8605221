// Whatever stands at Rukimo.html beside the program, Help says inside the
// help window that it cannot be read, naming the file, and the game goes
// on. A reader that waited on a FIFO or read /dev/zero to its end would
// never come back here; how fast Help answers and what memory it takes is
// measured by the handler benchmarks.

#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "support/unreadable_entry.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/game_window.h"
#include "window/help_window.h"

using namespace rukimo;
using namespace rukimo::testing;

class HelpFileWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void anUnusableHelpFileIsReportedAndTheGameGoesOn_data();
    void anUnusableHelpFileIsReportedAndTheGameGoesOn();
};

void HelpFileWindowTest::initTestCase()
{
    prepareApplication(*qApp);
}

void HelpFileWindowTest::anUnusableHelpFileIsReportedAndTheGameGoesOn_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<UnreadableEntry>("entry");
    QTest::newRow("absent") << false << UnreadableEntry::Empty;
    QTest::newRow("empty") << true << UnreadableEntry::Empty;
    QTest::newRow("a directory") << true << UnreadableEntry::Directory;
    QTest::newRow("a FIFO") << true << UnreadableEntry::Fifo;
    QTest::newRow("a link to /dev/zero") << true << UnreadableEntry::LinkToDevZero;
    QTest::newRow("a dangling link") << true << UnreadableEntry::DanglingLink;
    QTest::newRow("200 MB") << true << UnreadableEntry::Sparse200MB;
}

void HelpFileWindowTest::anUnusableHelpFileIsReportedAndTheGameGoesOn()
{
    QFETCH(bool, present);
    QFETCH(UnreadableEntry, entry);
    WindowFixture f(2);
    QVERIFY(f.open());
    GameWindow& window = f.window();
    TempProgramDir& dir = f.dir();
    QAction* help = window.menuBar()->actions().front();

    // Once with nothing there: the help window, already made, reads the
    // file anew when Help is chosen again.
    help->trigger();
    QVERIFY(window.helpWindow() && window.helpWindow()->isVisible());
    window.helpWindow()->close();
    const QString file = dir.file(QStringLiteral("Rukimo.html"));
    if (present)
        QVERIFY(makeEntry(entry, QFile::encodeName(file)));

    help->trigger();
    HelpWindow* shown = window.helpWindow();
    QVERIFY(shown->isVisible());
    const QString text = shown->browser()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("ヘルプファイルが見つからないか、読み込めません。")), qPrintable(text));
    QVERIFY(text.contains(file));

    // The game goes on: events are handled and the title keeps running.
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    QVERIFY(QTest::qWaitFor([&handled] { return handled; }));
    window.deliverTick();
    QCOMPARE(window.game().form.state.tickCount, 1);
    QVERIFY(window.game().form.state.inTitle);
}

QTEST_MAIN(HelpFileWindowTest)
#include "help_file_window_test.moc"
