#pragma once
// A real game window over a program directory of its own, shown on the
// offscreen screen and played by a scripted player. Opening can fail (no
// temporary directory, a window never exposed), so a test says
// QVERIFY(f.open()) before it plays.

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "core/title.h"
#include "storage/record_store.h"
#include "support/fake_platform.h"
#include "support/player.h"
#include "support/temp_program_dir.h"
#include "window/game_window.h"

namespace rukimo::testing {

class WindowFixture;

// Opens the window past its title and waits until it is the active window,
// where the keyboard's events go.
[[nodiscard]] bool openActive(WindowFixture& f);

// The widget with the keyboard focus.
QWidget* focused();

// Where a control of the model stands on the screen.
QRect onScreen(const GameWindow& window, const Control& c);

// The share of a rectangle's pixels that differ from the board's background.
double coveredShare(const QImage& image, const QRect& r);

class WindowFixture {
public:
    explicit WindowFixture(std::uint64_t seed = 7, const QString& programSubdirectory = {},
                           const PlaySettings& settings = {});
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // Makes the window over the program directory, as it is on disk now,
    // with record.dat beside it, and shows it. False when either could not
    // be made ready.
    [[nodiscard]] bool open();
    // The same over another program directory (empty: one that could not
    // be found) and another place of record.dat.
    [[nodiscard]] bool open(const std::string& programDir, const RecordPlace& record);
    // open(), then the title played to its end.
    [[nodiscard]] bool openPastTitle();

    TempProgramDir& dir() { return dir_; }
    GameWindow& window() { return *window_; }
    Player& player() { return *player_; }
    Game& game() { return window_->game(); }
    Controls& controls() { return window_->game().form.controls; }
    Form1State& state() { return window_->game().form.state; }
    // The board drawn afresh, whole.
    QImage grab() const;
    // The board as the screen shows it: what its paints so far have left,
    // so a place the board forgot to repaint still shows its old pixels.
    QImage shown() const;
    // Closes and destroys the window, as the end of the program does.
    void discard();

private:
    TempProgramDir dir_;
    SeededRandom random_;
    RecordStore progress_;
    PlaySettings settings_;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<Player> player_;
};

}  // namespace rukimo::testing
