#pragma once
// The game as a separate Wayland client of the test compositor: a copy of
// the executable and its help document in a program directory of the
// test's own, with its own runtime directory, HOME and XDG_DATA_HOME. With
// RUKIMO_CORE_DIR set, the game runs in that folder and may leave a core
// file there.

#include <QProcess>
#include <QTemporaryDir>

#include "support/temp_program_dir.h"

namespace rukimo::testing {

// Lets the calling process leave a core file when it crashes, as large as
// its hard limit allows.
void allowCoreFiles();

class GameSession {
public:
    explicit GameSession(const QString& waylandDisplay);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // False when a folder or the copy could not be made, or the game did not start.
    [[nodiscard]] bool start();
    // The record.dat the game keeps beside its copy.
    QString record() const;
    QString programDir() const { return program_.path(); }
    // Waits for the game to end by itself; false while it still runs. The
    // wait is long: a busy machine can slow the way out to many seconds.
    bool waitForExit(int timeoutMs = 40000);
    int exitCode() const { return process_.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return process_.exitStatus(); }
    // What the game printed on its standard error so far.
    QString errors();

private:
    QString waylandDisplay_;
    TempProgramDir program_;
    QTemporaryDir home_;
    QTemporaryDir runtime_;
    QProcess process_;
    QByteArray errors_;
};

}  // namespace rukimo::testing
