#pragma once
// The rules inside a model of the real window. The window delivers only
// what it would really deliver: clicks on shown, enabled buttons (also in
// the middle of a drag, by the keyboard), ticks while the timer runs, one
// drag at a time begun by a press on a panel, presses dropped while a
// drag is under way, and keys on the board in the drag phase, when it has
// the focus (a mouse drag may be under way meanwhile). Alongside, the session keeps its own account of the
// phase the game must be in, for the invariants to compare against.

#include <optional>
#include <string>

#include "robustness/event.h"
#include "support/fake_platform.h"
#include "support/phase.h"

namespace rukimo::robustness {

using testing::Phase;
using testing::phaseName;

// What the game must show, worked out from the events alone.
struct Expectation {
    Phase phase = Phase::Title;
    Int16 level = 0;       // the level of the next deal; 0 during the title
    Int16 boardLevel = 0;  // the level of the board on screen
    int deals = 0;         // boards dealt since start-up
    int ticks = 0;         // ticks counted in the current timer phase
};

class Session {
public:
    explicit Session(const Setup& setup);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // False when the window would not deliver the event; nothing happens then.
    bool deliver(const Event& event);

    // The first broken rule since start-up, as "rule: details", or empty.
    const std::string& violation() const { return violation_; }

    bool ended() const { return game_.game.ended; }
    const Game& game() const { return game_.game; }
    const testing::FakePlatform& platform() const { return game_.platform; }
    const testing::FakeProgress& progress() const { return game_.progress; }
    const Expectation& expected() const { return expected_; }
    std::optional<int> draggedPanel() const { return dragged_; }
    int gameClears() const { return gameClears_; }

private:
    // TestGame's fakes, with draws of the run's own seed.
    struct Rig {
        testing::FakePlatform platform;
        testing::FakeProgress progress;
        testing::SeededRandom random;
        Game game;
        explicit Rig(std::uint64_t drawSeed);
    };

    void tick();
    void click(EventKind kind);
    void press(int x, int y);
    void drop(int x, int y);
    struct Release {
        int x = 0, y = 0;
    };
    // release: where the drag ended; none when it lost the mouse.
    void checkLanding(int panel, std::optional<Release> release, float left, float top);
    void close(const Event& event);
    void help();
    void boardKey(BoardKey key);
    void endDragElsewhere();
    void endTitle();
    void ticksInBox(int count);
    void fail(const std::string& rule, const std::string& details);

    Setup setup_;
    Rig game_;
    Expectation expected_;
    std::optional<int> dragged_;
    int pickUpDeal_ = 0;  // the board on which the drag began
    int boxTicks_ = 0;
    int gameClears_ = 0;
    std::string violation_;
};

}  // namespace rukimo::robustness
