#include <QApplication>
#include <QPixmapCache>
#include <cstdio>

#include "core/random.h"
#include "storage/program_dir.h"
#include "window/application_setup.h"
#include "window/display_check.h"
#include "window/game_window.h"

int main(int argc, char* argv[])
{
    // Without a screen Qt would abort; say so in one line instead.
    if (const auto message = rukimo::unreachableDisplayMessage(argc, argv)) {
        std::fprintf(stderr, "%s\n", message->c_str());
        return 1;
    }
    QApplication app(argc, argv);
    rukimo::prepareApplication(app);

    rukimo::ClockRandom random;
    // Bytes from the executable's own path, never decoded; empty when the
    // folder cannot be found.
    const std::string programDir = rukimo::programDir();
    rukimo::GameWindow window(programDir, random);
    QObject::connect(&window, &rukimo::GameWindow::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    // Showing the window icon filled Qt's pixmap cache, whose 30-second flush
    // timer would be the only wake-up of a game waiting for its player.
    QPixmapCache::clear();
    return app.exec();
}
