// Whatever stands at Rukimo.html beside the program, Help answers at once
// inside the help window, the game goes on, and memory stays where it was.

#include <QElapsedTimer>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/game_window.h"
#include "window/help_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

enum class Entry { Empty, Directory, Fifo, LinkToDevZero, DanglingLink, Sparse200MB };

bool place(Entry entry, const QByteArray& path)
{
    switch (entry) {
    case Entry::Empty: return ::close(::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) == 0;
    case Entry::Directory: return ::mkdir(path.constData(), 0755) == 0;
    case Entry::Fifo: return ::mkfifo(path.constData(), 0644) == 0;
    case Entry::LinkToDevZero: return ::symlink("/dev/zero", path.constData()) == 0;
    case Entry::DanglingLink: return ::symlink("gone.html", path.constData()) == 0;
    case Entry::Sparse200MB: {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool sized = fd >= 0 && ::ftruncate(fd, 200 * 1000 * 1000) == 0;
        return fd >= 0 && ::close(fd) == 0 && sized;
    }
    }
    return false;
}

// Resident memory of this process in bytes.
long long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace

class HelpFileWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void anUnusableHelpFileIsReportedAtOnce_data();
    void anUnusableHelpFileIsReportedAtOnce();
};

void HelpFileWindowTest::initTestCase()
{
    prepareApplication(*qApp);
}

void HelpFileWindowTest::anUnusableHelpFileIsReportedAtOnce_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<Entry>("entry");
    QTest::newRow("absent") << false << Entry::Empty;
    QTest::newRow("empty") << true << Entry::Empty;
    QTest::newRow("a directory") << true << Entry::Directory;
    QTest::newRow("a FIFO") << true << Entry::Fifo;
    QTest::newRow("a link to /dev/zero") << true << Entry::LinkToDevZero;
    QTest::newRow("a dangling link") << true << Entry::DanglingLink;
    QTest::newRow("200 MB") << true << Entry::Sparse200MB;
}

void HelpFileWindowTest::anUnusableHelpFileIsReportedAtOnce()
{
    QFETCH(bool, present);
    QFETCH(Entry, entry);
    WindowFixture f(2);
    QVERIFY(f.open());
    GameWindow& window = f.window();
    TempProgramDir& dir = f.dir();
    QAction* help = window.menuBar()->actions().front();

    // Once with nothing there, so the help window exists before measuring.
    help->trigger();
    QVERIFY(window.helpWindow() && window.helpWindow()->isVisible());
    window.helpWindow()->close();
    QCoreApplication::processEvents();
    const QString file = dir.file(QStringLiteral("Rukimo.html"));
    if (present)
        QVERIFY(place(entry, QFile::encodeName(file)));

    const long long before = residentBytes();
    QElapsedTimer clock;
    clock.start();
    help->trigger();
    const qint64 answeredIn = clock.elapsed();
    const long long grown = residentBytes() - before;

    QVERIFY2(answeredIn < 100, qPrintable(QStringLiteral("%1 ms").arg(answeredIn)));
    QVERIFY2(grown < 4 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 bytes").arg(grown)));
    HelpWindow* shown = window.helpWindow();
    QVERIFY(shown->isVisible());
    const QString text = shown->browser()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("ヘルプファイルが見つからないか、読み込めません。")), qPrintable(text));
    QVERIFY(text.contains(file));

    // The game goes on: events are handled and the title keeps running.
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    QTRY_VERIFY_WITH_TIMEOUT(handled, 100);
    window.deliverTick();
    QCOMPARE(window.game().form.state.tickCount, 1);
    QVERIFY(window.game().form.state.inTitle);
}

QTEST_MAIN(HelpFileWindowTest)
#include "help_file_window_test.moc"
