// Started by program_folder_window_test from a copy of itself placed in an
// oddly named folder: finds its folder as the game does, plays the start-up
// there (the resume offer answered Yes), opens Help, closes at level 4
// answering Yes to the save, and prints what it saw, one fact a line.

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <cstdio>

#include "storage/program_dir.h"
#include "storage/progress_location.h"
#include "storage/record_store.h"
#include "support/box_answerer.h"
#include "support/fake_platform.h"
#include "window/application_setup.h"
#include "window/game_window.h"
#include "window/help_window.h"

using namespace rukimo;
using namespace rukimo::testing;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    const std::string folder = programDir();
    std::printf("folder %s\n", QByteArray::fromStdString(folder).toHex().constData());

    SeededRandom random(4);
    // The place is chosen as the game chooses it, but with no per-player
    // folder to fall back on: a save anywhere but beside the probe fails.
    RecordStore progress;
    GameWindow window(folder, chooseRecordPlace(folder, DataHome{}, ProgressPolicy::BesideProgramWhenWritable),
                      progress, random);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    {
        BoxAnswerer answerer({QMessageBox::Yes});
        for (int i = 0; i < 7; ++i)
            window.deliverTick();
        std::printf("offers %zu\n", answerer.seen().size());
    }
    std::printf("level %d\n", window.game().form.state.level);

    window.menuBar()->actions().front()->trigger();
    const bool helpShown = window.helpWindow() && window.helpWindow()->isVisible() &&
                           window.helpWindow()->browser()->toPlainText().contains(QStringLiteral("遊び方"));
    std::printf("help %d\n", helpShown ? 1 : 0);

    window.game().form.state.level = 4;
    BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    window.close();
    std::printf("boxes %zu\nended %d\n", answerer.seen().size(), window.game().ended ? 1 : 0);
    return 0;
}
