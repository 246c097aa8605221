// What the memorise screen costs while the player memorises: the real
// window, on the platform Qt is started with, resumes a record of level 4,
// so a board of twelve pictures is dealt, and is then left to its countdown
// for 20 s of the level's 45. Prints the process's CPU time over those 20 s,
// the countdown's ticks and the board's paints in them.
//
// Usage: rukimo_memorise_idle   (under a display, or with -platform offscreen)

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "core/random.h"
#include "core/title.h"
#include "storage/progress_location.h"
#include "storage/record_store.h"
#include "support/box_answerer.h"
#include "window/application_setup.h"
#include "window/board_view.h"
#include "window/game_window.h"

namespace {

constexpr int kMeasuredMs = 20000;

double cpuMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class PaintCount final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    rukimo::prepareApplication(app);
    QTemporaryDir dir;
    QFile record(dir.filePath(QStringLiteral("record.dat")));
    if (!dir.isValid() || !record.open(QIODevice::WriteOnly) || record.write("\x04\x00", 2) != 2) {
        std::fputs("the program folder could not be made\n", stderr);
        return 1;
    }
    record.close();
    const std::string programDir = QFile::encodeName(dir.path()).toStdString() + '/';
    rukimo::RecordStore progress;
    rukimo::ClockRandom random;
    rukimo::GameWindow window(programDir, rukimo::besideProgram(programDir), progress, random);
    window.show();

    // The title is played at once; はい to the resume question deals the
    // board. The answerer's polling ends with it, so as not to be measured.
    {
        rukimo::testing::BoxAnswerer answerer({QMessageBox::Yes});
        for (int tick = 0; tick < rukimo::kTitleEndTick; ++tick)
            window.deliverTick();
    }
    const rukimo::Form1State& state = window.game().form.state;
    if (state.inTitle || state.level != 4 || !window.timer().isActive()) {
        std::fputs("the level-4 memorise screen was not reached\n", stderr);
        return 1;
    }

    // A second to settle after the deal, then the measured stretch.
    PaintCount count;
    int ticks = 0;
    QObject::connect(&window.timer(), &QTimer::timeout, [&ticks] { ++ticks; });
    double startMs = 0;
    QTimer::singleShot(1000, [&] {
        window.board()->installEventFilter(&count);
        ticks = 0;
        startMs = cpuMs();
        QTimer::singleShot(kMeasuredMs, [&] {
            const double used = cpuMs() - startMs;
            std::printf("platform %s: %.1f ms CPU in %d s (%.3f ms a second), %d ticks, %d board paints\n",
                        qPrintable(QGuiApplication::platformName()), used, kMeasuredMs / 1000,
                        used / (kMeasuredMs / 1000.0), ticks, count.paints);
            std::fflush(stdout);
            // Not quit(): that would close the window, and a close at level 4 asks to save.
            QCoreApplication::exit(0);
        });
    });
    app.exec();
    return state.dragEnabled ? 1 : 0;  // the countdown must not have ended
}
