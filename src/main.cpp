#include <QApplication>
#include <QPixmapCache>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>

#include "core/command_line.h"
#include "core/random.h"
#include "storage/program_dir.h"
#include "storage/progress_location.h"
#include "storage/record_store.h"
#include "window/application_setup.h"
#include "window/game_window.h"
#include "window/no_screen_guard.h"

namespace {

// A packager's build keeps progress per player even where the program
// folder could be written (root's, under /usr).
constexpr rukimo::ProgressPolicy kProgressPolicy =
#if RUKIMO_PER_PLAYER_PROGRESS
    rukimo::ProgressPolicy::PerPlayer;
#else
    rukimo::ProgressPolicy::BesideProgramWhenWritable;
#endif

// Qt and the libraries under it write their warnings to descriptor 2: one
// the program was started without would be taken by the first file Qt
// opens (an eventfd), and the warnings would go into it. Opening takes the
// lowest free number, so each missing one becomes /dev/null.
void openMissingStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            ::open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
    }
}

// An answer that cannot be written (a full disk, say) is an error, not a
// success: it is reported, and the exit status is 1.
int answer(const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) != EOF && std::fflush(stdout) == 0)
        return 0;
    const int error = errno;
    std::fprintf(stderr, "rukimo: 標準出力に書き込めませんでした（%s）。\n", std::strerror(error));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    openMissingStandardDescriptors();
    // Answered before Qt starts, so that they need no display.
    const rukimo::CommandLine commandLine = rukimo::readCommandLine(argc, argv);
    switch (commandLine.request) {
    case rukimo::CommandLineRequest::Help: return answer(rukimo::usageText());
    case rukimo::CommandLineRequest::Version: return answer(rukimo::versionText());
    case rukimo::CommandLineRequest::Play: break;
    }

    rukimo::keepToThePlayersSessionBus();
    // Without a screen Qt would abort; the guard says so in one line instead.
    std::optional<rukimo::NoScreenGuard> noScreen(std::in_place);
    QApplication app(argc, argv);
    noScreen.reset();
    rukimo::prepareApplication(app);

    rukimo::ClockRandom random;
    // Bytes from the executable's own path, never decoded; empty when the
    // folder cannot be found.
    const std::string programDir = rukimo::programDir();
    const rukimo::RecordPlace record = rukimo::chooseRecordPlace(programDir, rukimo::DataHome::fromEnvironment(),
                                                                 kProgressPolicy);
    rukimo::RecordStore progress;
    rukimo::GameWindow window(programDir, record, progress, random, commandLine.settings);
    QObject::connect(&window, &rukimo::GameWindow::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.show();
    // Showing the window icon filled Qt's pixmap cache, whose 30-second flush
    // timer would be the only wake-up of a game waiting for its player.
    QPixmapCache::clear();
    const int status = app.exec();
    // Qt's Wayland connection can hang the process for good while it is torn
    // down (its event threads left waiting on each other, or on a window
    // already freed). Everything is stored and every window hidden by now:
    // a Wayland game leaves without that teardown.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
