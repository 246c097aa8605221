// The game started where no screen can be reached says so in one line,
// naming what Qt tried and could not reach, and exits with status 1; a
// platform that needs no display server still starts.

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTest>

#include "support/temp_program_dir.h"

using namespace rukimo::testing;

// Starts a copy of the game as a child process and judges it from outside, by how it exits and
// what it prints. Each data row describes one environment: platform, display variables, arguments
// and whether the Wayland plugin can be found, with the cause expected in the message. The test
// builds a fresh folder per row, copies the game, lays out plugins if asked, and only then starts
// it, since the child reads all this at start-up. The offscreen test shares the same copy and the
// same stripped environment, but expects the child to keep running.
class NoDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void withoutAScreenTheGameSaysSoInOneLine_data();
    void withoutAScreenTheGameSaysSoInOneLine();
    void theOffscreenPlatformStillStarts();
};

namespace {

// A copy of the game in a folder of the test's own, so nothing it might
// read or write is in the build tree.
bool copyGame(const TempProgramDir& dir, QString& program)
{
    program = dir.file(QStringLiteral("rukimo"));
    // The checks run left to right and stop at the first failure, so nothing is copied into a
    // folder that could not be made. The owner's execute bit is set because the copy has to be
    // started.
    return dir.isValid() && QFile::copy(QStringLiteral(RUKIMO_GAME), program) &&
           QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Points the copy's Qt at a plugin folder of the test's own holding every
// platform plugin but Wayland's, as on a system without qt6-wayland.
bool hideWaylandPlugin(const TempProgramDir& dir)
{
    const QDir installed(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    const QString plugins = dir.file(QStringLiteral("plugins"));
    // QFile::copy makes no folders, so the target must exist before the loop.
    if (!QDir().mkpath(plugins + QStringLiteral("/platforms")))
        return false;
    for (const QString& name : installed.entryList({QStringLiteral("*.so")}, QDir::Files)) {
        if (!name.startsWith(QLatin1String("libqwayland")) &&
            !QFile::copy(installed.filePath(name), plugins + QStringLiteral("/platforms/") + name))
            return false;
    }
    // Qt reads qt.conf from the folder of the executable, so this file must lie beside the copy.
    // Plugins names the root; Qt looks for platform plugins in its platforms subfolder.
    return writeBytes(dir.file(QStringLiteral("qt.conf")), "[Paths]\nPlugins=" + QFile::encodeName(plugins) + "\n");
}

// Starts from the caller's environment and drops what would lead Qt to a real screen or choose a
// platform, so the rows give the same result on a desktop and on a build machine.
QProcessEnvironment withoutScreens()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    return env;
}

}  // namespace

void NoDisplayTest::withoutAScreenTheGameSaysSoInOneLine_data()
{
    QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM; empty: not set
    QTest::addColumn<QString>("display");   // DISPLAY; empty: not set
    QTest::addColumn<QString>("wayland");   // WAYLAND_DISPLAY; empty: not set
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("waylandPlugin");  // Qt finds its Wayland platform plugin
    QTest::addColumn<QString>("cause");       // what the line names, in its brackets

    // The %1 takes the display name, so wayland-0 gives a cause beginning
    // "WAYLAND_DISPLAY=wayland-0:".
    const QString noWayland =
        QStringLiteral("WAYLAND_DISPLAY=%1: Wayland 用の Qt プラグイン (qt6-wayland) がインストールされていません");
    QTest::newRow("nothing set") << QString() << QString() << QString() << QStringList() << true
                                 << QStringLiteral("DISPLAY=");
    QTest::newRow("DISPLAY naming no server") << QString() << QStringLiteral(":64999") << QString() << QStringList()
                                              << true << QStringLiteral("DISPLAY=:64999");
    // Both name a server, and the cause holds only :64998: the argument wins over the variable.
    QTest::newRow("-display naming no server") << QString() << QStringLiteral(":64999") << QString()
                                               << QStringList{QStringLiteral("-display"), QStringLiteral(":64998")}
                                               << true << QStringLiteral("-display :64998");
    QTest::newRow("xcb without DISPLAY")
        << QStringLiteral("xcb") << QString() << QString() << QStringList() << true << QStringLiteral("DISPLAY=");
    QTest::newRow("wayland with no compositor")
        << QStringLiteral("wayland") << QString() << QStringLiteral("/nonexistent/wayland-9") << QStringList() << true
        << QStringLiteral("WAYLAND_DISPLAY=/nonexistent/wayland-9");
    // Two attempts are named, joined by "、": Wayland first, then X with DISPLAY unset.
    QTest::newRow("a Wayland session with no compositor")
        << QString() << QString() << QStringLiteral("/nonexistent/wayland-9") << QStringList() << true
        << QStringLiteral("WAYLAND_DISPLAY=/nonexistent/wayland-9、DISPLAY=");
    QTest::newRow("a Wayland session without the plugin")
        << QString() << QString() << QStringLiteral("wayland-0") << QStringList() << false
        << noWayland.arg(QStringLiteral("wayland-0")) + QStringLiteral("、DISPLAY=");
    // WAYLAND_DISPLAY is unset here, yet the cause names wayland-0, the default socket name of
    // Wayland clients.
    QTest::newRow("wayland asked for without the plugin")
        << QStringLiteral("wayland") << QString() << QString() << QStringList() << false
        << noWayland.arg(QStringLiteral("wayland-0"));
    // DISPLAY is set but not in the cause, because the platform name already fails.
    QTest::newRow("a platform that does not exist")
        << QStringLiteral("bogus") << QStringLiteral(":64999") << QString() << QStringList() << true
        << QStringLiteral("QT_QPA_PLATFORM=bogus: この名前の Qt プラットフォームプラグインはありません");
    QTest::newRow("-platform naming none that exists")
        << QString() << QString() << QString() << QStringList{QStringLiteral("-platform"), QStringLiteral("bogus")}
        << true << QStringLiteral("-platform bogus: この名前の Qt プラットフォームプラグインはありません");
}

void NoDisplayTest::withoutAScreenTheGameSaysSoInOneLine()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(QStringList, arguments);
    QFETCH(bool, waylandPlugin);
    QFETCH(QString, cause);
    TempProgramDir dir;
    QString program;
    QVERIFY(copyGame(dir, program));
    if (!waylandPlugin)
        QVERIFY(hideWaylandPlugin(dir));
    // An empty column leaves its variable unset, not set to an empty string.
    QProcessEnvironment env = withoutScreens();
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    if (!wayland.isEmpty())
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);

    QProcess game;
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(dir.path());
    game.start(program, arguments);
    QVERIFY(game.waitForFinished(10000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 1);
    // The whole of standard error is compared, so one extra warning from Qt fails the row.
    QCOMPARE(QString::fromUtf8(game.readAllStandardError()),
             QStringLiteral("ルキモ: 画面に接続できません (%1)\n").arg(cause));
    QCOMPARE(game.readAllStandardOutput(), QByteArray());
}

void NoDisplayTest::theOffscreenPlatformStillStarts()
{
    TempProgramDir dir;
    QString program;
    QVERIFY(copyGame(dir, program));
    QProcessEnvironment env = withoutScreens();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess game;
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(dir.path());
    game.start(program, {});
    QVERIFY(game.waitForStarted());
    // Still running after 1.5 seconds counts as started; a game that gave up would have exited by
    // then.
    QVERIFY(!game.waitForFinished(1500));
    QVERIFY(!game.readAllStandardError().contains("画面に接続できません"));
    game.kill();
    // Waits for the killed child to end before its folder is removed.
    QVERIFY(game.waitForFinished());
}

// Without a GUI application the test itself needs no screen.
QTEST_GUILESS_MAIN(NoDisplayTest)
#include "no_display_test.moc"
