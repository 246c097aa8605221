#pragma once
// A restless player and the clock. Mostly random ticks, clicks, presses and
// drops anywhere; on some boards a player who read the names while
// memorising carries every panel to the slot above its name and presses
// Answer, so that runs reach the higher levels and game clear, with the
// mouse or with the keys. Some drags are held for a while, during which the
// keyboard presses buttons and keys on the board and the timer may tick,
// as the real window allows.

#include <array>
#include <optional>
#include <string>

#include "robustness/chooser.h"
#include "robustness/event.h"
#include "robustness/session.h"

namespace rukimo::robustness {

// The start of a run: the stored progress, the resume answer, the draws.
Setup chooseSetup(Chooser& chooser);

class EventGenerator {
public:
    explicit EventGenerator(Chooser& chooser);
    // The next event for what the window shows now; nothing once the
    // choices have run out.
    std::optional<Event> next(const Session& session);

private:
    std::uint32_t below(std::uint32_t n) { return chooser_.below(n); }
    bool percent(std::uint32_t chance) { return below(100) < chance; }
    void watch(const Session& session);
    std::optional<Event> solvingStep(const Session& session);
    std::optional<Event> solvingKey(const Session& session);
    Event randomKey();
    std::optional<Event> pointIn(EventKind kind, const Control& c, int slack);
    Event randomEvent(const Session& session);
    Event heldDragEvent(const Session& session);
    Event randomPoint(const Form& form, EventKind kind, bool mayLeaveWindow);
    Event randomClick(const Form& form);
    Event randomClose();

    Chooser& chooser_;
    std::uint32_t solveChance_;  // percent of boards the player solves
    std::array<std::string, 12> memorised_{};
    bool inDragPhase_ = false;
    bool solving_ = false;
    bool solvingByKeys_ = false;
    bool wasDragging_ = false;
    int holdFor_ = 0;  // events still to come before the held drag may end
};

}  // namespace rukimo::robustness
