#include <QApplication>
#include <QFile>
#include <QPixmapCache>

#include "core/random.h"
#include "window/application_setup.h"
#include "window/game_window.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    rukimo::prepareApplication(app);

    rukimo::ClockRandom random;
    const std::string programDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    rukimo::GameWindow window(programDir, random);
    QObject::connect(&window, &rukimo::GameWindow::programEnded, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    // Showing the window icon filled Qt's pixmap cache, whose 30-second flush
    // timer would be the only wake-up of a game waiting for its player.
    QPixmapCache::clear();
    return app.exec();
}
