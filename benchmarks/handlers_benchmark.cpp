// Timings of the handlers a player waits on: dealing, the challenge, the
// answer check, the hit test under the pointer, one drag move of a panel
// together with the repaint it causes, and Help over a help document that
// cannot be read, with the memory that leaves taken.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <utility>
#include <vector>

#include <unistd.h>

#include "core/challenge.h"
#include "core/deal.h"
#include "core/drag_drop.h"
#include "core/handlers.h"
#include "core/hit_test.h"
#include "core/layout.h"
#include "core/random.h"
#include "core/title.h"
#include "storage/progress_location.h"
#include "storage/record_store.h"
#include "support/board_reading.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "support/unreadable_entry.h"
#include "window/application_setup.h"
#include "window/board_view.h"
#include "window/game_window.h"
#include "window/help_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

constexpr Int16 kTopLevel = 4;

// Set when a benchmark could not build the situation it times, so the run
// fails instead of printing numbers for something else.
bool setupFailed = false;

void fail(benchmark::State& state, const char* why)
{
    setupFailed = true;
    state.SkipWithError(why);
}

// The rules on recording fakes, drawing from the real clock-seeded source,
// past the title and at the top level.
struct ClockGame {
    FakePlatform platform;
    FakeProgress progress;
    ClockRandom random;
    Game game = makeGame(portsOnFakes(platform, progress, random));

    ClockGame()
    {
        loadInProgramDir(game, "/game/");
        for (int i = 0; i < kTitleEndTick; ++i)
            timer1Tick(game);
        game.form.state.level = kTopLevel;
    }
};

// Picks up every panel and drops it onto its scoring slot; with `mistakes`
// the first two panels trade slots.
void placeAll(Game& game, bool mistakes)
{
    testing::placePanels(game, testing::scoringDrops(game, mistakes));
}

double minimum(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

double maximum(const std::vector<double>& v)
{
    return *std::max_element(v.begin(), v.end());
}

// Ten runs of each benchmark, shown as mean, median, spread, min and max.
void repeated(benchmark::internal::Benchmark* b, benchmark::TimeUnit unit)
{
    b->Unit(unit)->Repetitions(10)->DisplayAggregatesOnly(true);
    b->ComputeStatistics("min", minimum)->ComputeStatistics("max", maximum);
}

// What PauseTiming and ResumeTiming themselves add to a timed part.
void pauseResumeOverhead(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        state.ResumeTiming();
    }
}

void dealAtTopLevel(benchmark::State& state)
{
    ClockGame t;
    for (auto _ : state) {
        deal(t.game);
        benchmark::ClobberMemory();
    }
}

void challengeAtTopLevel(benchmark::State& state)
{
    ClockGame t;
    for (auto _ : state) {
        state.PauseTiming();
        deal(t.game);
        state.ResumeTiming();
        runChallenge(t.game);
        benchmark::ClobberMemory();
    }
}

// range(0): 0 for a board placed without fault (the game-clear path, whose
// progress write goes to the in-memory fake), 1 for one with two panels swapped.
void answerCheckAtTopLevel(benchmark::State& state)
{
    ClockGame t;
    deal(t.game);
    runChallenge(t.game);
    placeAll(t.game, state.range(0) != 0);
    if (!pressable(t.game.form.controls.cmndKaito)) {
        fail(state, "the prepared board does not enable Answer");
        return;
    }
    const Form prepared = t.game.form;
    for (auto _ : state) {
        state.PauseTiming();
        t.game.form = prepared;
        t.progress.writes.clear();
        state.ResumeTiming();
        cmndKaitoClick(t.game);
        benchmark::ClobberMemory();
    }
}

// Every fifth pixel of the client area, on the board as the player drags on it.
void hitTestOverTheBoard(benchmark::State& state)
{
    ClockGame t;
    deal(t.game);
    runChallenge(t.game);
    std::vector<std::pair<float, float>> points;
    for (int y = 0; y < kClientHeight; y += 5)
        for (int x = 0; x < kClientWidth; x += 5)
            points.emplace_back(static_cast<float>(x), static_cast<float>(y));
    std::size_t next = 0;
    for (auto _ : state) {
        const auto [x, y] = points[next];
        next = next + 1 == points.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(hitTest(t.game.form, x, y));
    }
}

// The real window on the offscreen screen, shown and past its title, at the
// top level, in a program directory of its own.
struct WindowGame {
    TempProgramDir dir;
    ClockRandom random;
    RecordStore progress;
    GameWindow window{dir.bytes(), besideProgram(dir.bytes()), progress, random};

    bool ready()
    {
        window.show();
        if (!dir.isValid() || !QTest::qWaitForWindowExposed(&window))
            return false;
        for (int i = 0; i < kTitleEndTick; ++i)
            window.deliverTick();
        window.game().form.state.level = kTopLevel;
        return !window.game().form.state.inTitle;
    }
    void click(Role role)
    {
        QPushButton* b = window.button(role);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
};

// The deal as the window runs it: the rules, captions measured by Qt, the
// timer started and the buttons brought in line; the paint is not included.
void dealAtTopLevelInWindow(benchmark::State& state)
{
    WindowGame w;
    if (!w.ready()) {
        fail(state, "the window did not get past its title");
        return;
    }
    for (auto _ : state) {
        deal(w.window.game());
        w.window.refresh();
    }
}

class PaintCounter final : public QObject {
public:
    int paints = 0;
    QRegion lastRegion;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            lastRegion = static_cast<QPaintEvent*>(event)->region();
        }
        return QObject::eventFilter(watched, event);
    }
};

// A loop of pointer positions from the home grid over the buttons to the
// answer grid and back, 4 px apart, so every move shifts the outline.
std::vector<QPoint> dragPath()
{
    std::vector<QPoint> path;
    for (int x = 52; x <= 580; x += 4)
        path.emplace_back(x, 100 + (x / 4) % 40);
    for (int x = 580; x > 52; x -= 4)
        path.emplace_back(x, 300 - (x / 4) % 40);
    return path;
}

// One move of the pointer while a panel is dragged, and the frame it causes.
// The move goes straight to the board, which holds the mouse during a drag;
// its update() of the outline's old and new rectangles posts one
// UpdateRequest to the top-level window, the event the event loop would
// handle next. Sending that posted event paints the dirty region into the
// backing store and flushes it: the whole frame, as the loop would make it.
void dragMoveWithRepaint(benchmark::State& state)
{
    WindowGame w;
    if (!w.ready()) {
        fail(state, "the window did not get past its title");
        return;
    }
    w.click(Role::CmndStart);
    w.click(Role::CmndCharenge);
    BoardView* board = w.window.board();
    const Control& panel = w.window.game().form.controls.img1[0];
    const QPoint grab(static_cast<int>(panel.left) + panel.width / 2, static_cast<int>(panel.top) + panel.height / 2);
    QTest::mousePress(board, Qt::LeftButton, {}, grab);
    if (!board->dragging()) {
        fail(state, "pressing a panel did not start a drag");
        return;
    }
    QWidget* topLevel = board->window();
    QCoreApplication::sendPostedEvents();

    PaintCounter counter;
    board->installEventFilter(&counter);
    auto moveTo = [board, topLevel](const QPoint& p) {
        QMouseEvent move(QEvent::MouseMove, p, board->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(board, &move);
        QCoreApplication::sendPostedEvents(topLevel, QEvent::UpdateRequest);
    };
    const std::vector<QPoint> path = dragPath();

    // One move first, to see that the frame repaints just the outline's old
    // and new places.
    const QRect before = board->outline();
    moveTo(path.back());
    if (counter.paints != 1 || counter.lastRegion != (QRegion(before) | QRegion(board->outline()))) {
        fail(state, "a move did not repaint the outline's old and new places");
        return;
    }
    counter.paints = 0;

    std::size_t next = 0;
    for (auto _ : state) {
        moveTo(path[next]);
        next = next + 1 == path.size() ? 0 : next + 1;
    }
    board->removeEventFilter(&counter);
    QTest::mouseRelease(board, Qt::LeftButton, {}, grab);

    state.counters["paints_per_move"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
    if (counter.paints != static_cast<int>(state.iterations()))
        fail(state, "a move did not cause exactly one paint of the board");
}

// Resident memory of this process in bytes; -1 when it cannot be read.
long long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

// Help chosen with something unusable at Rukimo.html: the wait until the
// help window says it cannot be read, and the resident memory taken since
// before the first of those answers.
void helpOverAnUnreadableDocument(benchmark::State& state, UnreadableEntry entry)
{
    WindowGame w;
    if (!w.ready()) {
        fail(state, "the window did not get past its title");
        return;
    }
    if (!makeEntry(entry, QFile::encodeName(w.dir.file(QStringLiteral("Rukimo.html"))))) {
        fail(state, "the unusable help document could not be made");
        return;
    }
    QAction* help = w.window.menuBar()->actions().front();
    // The help window is made once, outside the measure, as a player who
    // opens Help a second time finds it.
    help->trigger();
    if (!w.window.helpWindow() || !w.window.helpWindow()->isVisible()) {
        fail(state, "Help did not show the help window");
        return;
    }
    w.window.helpWindow()->close();
    const long long before = residentBytes();
    for (auto _ : state) {
        help->trigger();
        state.PauseTiming();
        w.window.helpWindow()->close();
        state.ResumeTiming();
    }
    state.counters["resident_growth_bytes"] = static_cast<double>(residentBytes() - before);
}

// The offscreen screen can neither grab the mouse nor pass size hints on;
// its warnings about that say nothing about the timings.
QtMessageHandler passOn = nullptr;

void dropOffscreenLimits(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    passOn(type, context, message);
}

}  // namespace

BENCHMARK(pauseResumeOverhead)->Apply([](auto* b) { repeated(b, benchmark::kNanosecond); });
BENCHMARK(dealAtTopLevel)->Apply([](auto* b) { repeated(b, benchmark::kMicrosecond); });
BENCHMARK(dealAtTopLevelInWindow)->Apply([](auto* b) { repeated(b, benchmark::kMicrosecond); });
BENCHMARK(challengeAtTopLevel)->Apply([](auto* b) { repeated(b, benchmark::kMicrosecond); });
BENCHMARK(answerCheckAtTopLevel)->ArgName("mistakes")->Arg(0)->Arg(1)->Apply([](auto* b) {
    repeated(b, benchmark::kMicrosecond);
});
BENCHMARK(hitTestOverTheBoard)->Apply([](auto* b) { repeated(b, benchmark::kNanosecond); });
BENCHMARK(dragMoveWithRepaint)->Apply([](auto* b) { repeated(b, benchmark::kMicrosecond); });
BENCHMARK_CAPTURE(helpOverAnUnreadableDocument, fifo, UnreadableEntry::Fifo)->Apply([](auto* b) {
    repeated(b, benchmark::kMicrosecond);
});
BENCHMARK_CAPTURE(helpOverAnUnreadableDocument, link_to_dev_zero, UnreadableEntry::LinkToDevZero)->Apply([](auto* b) {
    repeated(b, benchmark::kMicrosecond);
});
BENCHMARK_CAPTURE(helpOverAnUnreadableDocument, sparse_200_mb, UnreadableEntry::Sparse200MB)->Apply([](auto* b) {
    repeated(b, benchmark::kMicrosecond);
});

int main(int argc, char* argv[])
{
    // The window benchmarks draw on the offscreen screen, whatever display is around.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    passOn = qInstallMessageHandler(dropOffscreenLimits);
    QApplication app(argc, argv);
    prepareApplication(app);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return setupFailed ? 1 : 0;
}
