// The game started where no screen can be reached says so in one line and
// exits with status 1; a platform that needs no display server still starts.

#include <QFile>
#include <QProcess>
#include <QTest>

#include "support/temp_program_dir.h"

using namespace rukimo::testing;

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
    return dir.isValid() && QFile::copy(QStringLiteral(RUKIMO_GAME), program) &&
           QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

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
    QTest::newRow("nothing set") << QString() << QString() << QString();
    QTest::newRow("DISPLAY naming no server") << QString() << QStringLiteral(":64999") << QString();
    QTest::newRow("xcb without DISPLAY") << QStringLiteral("xcb") << QString() << QString();
    QTest::newRow("wayland with no compositor") << QStringLiteral("wayland") << QString()
                                                << QStringLiteral("/nonexistent/wayland-9");
    QTest::newRow("a Wayland session with no compositor") << QString() << QString()
                                                          << QStringLiteral("/nonexistent/wayland-9");
}

void NoDisplayTest::withoutAScreenTheGameSaysSoInOneLine()
{
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    TempProgramDir dir;
    QString program;
    QVERIFY(copyGame(dir, program));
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
    game.start(program, {});
    QVERIFY(game.waitForFinished(10000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(game.readAllStandardError()),
             QStringLiteral("ルキモ: 画面に接続できません (DISPLAY=%1)\n").arg(display));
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
    QVERIFY(!game.waitForFinished(1500));
    QVERIFY(!game.readAllStandardError().contains("画面に接続できません"));
    game.kill();
    QVERIFY(game.waitForFinished());
}

QTEST_GUILESS_MAIN(NoDisplayTest)
#include "no_display_test.moc"
