#include "support/window_fixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "storage/progress_location.h"
#include "window/board_view.h"

namespace rukimo::testing {

WindowFixture::WindowFixture(std::uint64_t seed, const QString& programSubdirectory, const PlaySettings& settings)
    : dir_(programSubdirectory), random_(seed), settings_(settings)
{
}

bool WindowFixture::open()
{
    if (!dir_.isValid()) {
        qWarning("the temporary program directory could not be made");
        return false;
    }
    return open(dir_.bytes(), besideProgram(dir_.bytes()));
}

bool WindowFixture::open(const std::string& programDir, const RecordPlace& record)
{
    window_ = std::make_unique<GameWindow>(programDir, record, progress_, random_, settings_);
    player_ = std::make_unique<Player>(*window_);
    window_->show();
    return QTest::qWaitForWindowExposed(window_.get());
}

bool WindowFixture::openPastTitle()
{
    if (!open())
        return false;
    player_->tick(kTitleEndTick);
    // Ticking alone proves nothing: the game's own state must say the title is over.
    return !window_->game().form.state.inTitle;
}

QImage WindowFixture::grab() const
{
    return window_->board()->grab().toImage();
}

QImage WindowFixture::shown() const
{
    BoardView* board = window_->board();
    const QPoint origin = board->mapTo(window_.get(), QPoint(0, 0));
    const QPixmap whole = window_->screen()->grabWindow(window_->winId());
    return whole.copy(QRect(origin * whole.devicePixelRatio(), board->size() * whole.devicePixelRatio())).toImage();
}

void WindowFixture::discard()
{
    // The player was built on the window, so it goes first.
    player_.reset();
    window_.reset();
}

bool openActive(WindowFixture& f)
{
    return f.openPastTitle() && QTest::qWaitForWindowActive(&f.window());
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

QRect onScreen(const GameWindow& window, const Control& c)
{
    return {window.board()->mapToGlobal(QPoint(static_cast<int>(c.left), static_cast<int>(c.top))),
            QSize(c.width, c.height)};
}

double coveredShare(const QImage& image, const QRect& r)
{
    const QColor background(kBackground.r, kBackground.g, kBackground.b);
    int differing = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            differing += image.pixelColor(x, y) != background;
    return static_cast<double>(differing) / (r.width() * r.height());
}

}  // namespace rukimo::testing
