#include "game_session.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <sys/resource.h>

namespace rukimo::testing {

void allowCoreFiles()
{
    rlimit core{};
    if (getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = core.rlim_max;
        setrlimit(RLIMIT_CORE, &core);
    }
}

GameSession::GameSession(const QString& waylandDisplay) : waylandDisplay_(waylandDisplay) {}

GameSession::~GameSession()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

bool GameSession::start()
{
    const QString game = program_.file(QStringLiteral("rukimo"));
    if (!program_.isValid() || !home_.isValid() || !runtime_.isValid() ||
        !QFile::copy(QStringLiteral(RUKIMO_GAME), game) ||
        !QFile::copy(QStringLiteral(RUKIMO_HELP_DOCUMENT), program_.file(QStringLiteral("Rukimo.html"))) ||
        !QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        !QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "QT_WAYLAND_DISABLE_WINDOWDECORATION",
                             "QT_WAYLAND_DECORATION", "QT_WAYLAND_SHELL_INTEGRATION", "XDG_CONFIG_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay_);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    process_.setProcessEnvironment(env);
    // Where a crash of the game leaves its core file, when one is asked for:
    // the program folder goes with the session.
    const QString coreDir = qEnvironmentVariable("RUKIMO_CORE_DIR");
    if (coreDir.isEmpty()) {
        process_.setWorkingDirectory(program_.path());
    } else {
        process_.setWorkingDirectory(coreDir);
        process_.setChildProcessModifier(allowCoreFiles);
    }
    process_.start(game, {});
    return process_.waitForStarted();
}

QString GameSession::record() const
{
    return program_.file(QStringLiteral("record.dat"));
}

bool GameSession::waitForExit(int timeoutMs)
{
    // The compositor lives on this thread: it must go on answering meanwhile.
    const QDeadlineTimer deadline(timeoutMs);
    while (process_.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

QString GameSession::errors()
{
    // Each read drains the process's buffer, so the pieces are gathered in errors_ and every call
    // returns the whole text so far.
    errors_ += process_.readAllStandardError();
    return QString::fromUtf8(errors_);
}

}  // namespace rukimo::testing
