#include <QApplication>
#include <QPixmapCache>
#include <cstdio>
#include <optional>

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

}  // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt starts, so that they need no display.
    switch (rukimo::commandLineRequest(argc, argv)) {
    case rukimo::CommandLineRequest::Help: std::fputs(rukimo::usageText().c_str(), stdout); return 0;
    case rukimo::CommandLineRequest::Version: std::fputs(rukimo::versionText().c_str(), stdout); return 0;
    case rukimo::CommandLineRequest::Play: break;
    }

    // Without a screen Qt would abort; the guard says so in one line instead.
    std::optional<rukimo::NoScreenGuard> noScreen(std::in_place);
    QApplication app(argc, argv);
    noScreen.reset();
    rukimo::prepareApplication(app);

    rukimo::ClockRandom random;
    // Bytes from the executable's own path, never decoded; empty when the
    // folder cannot be found.
    const std::string programDir = rukimo::programDir();
    const rukimo::RecordPlace record =
        rukimo::chooseRecordPlace(programDir, rukimo::DataHome::fromEnvironment(), kProgressPolicy);
    rukimo::RecordStore progress;
    rukimo::GameWindow window(programDir, record, progress, random);
    QObject::connect(&window, &rukimo::GameWindow::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    // Showing the window icon filled Qt's pixmap cache, whose 30-second flush
    // timer would be the only wake-up of a game waiting for its player.
    QPixmapCache::clear();
    return app.exec();
}
