/*
 * Compares the real game state with what the session expects and names the first mismatch.
 * brokenInvariant settles the end of the program first, because an ended program is held to the
 * end rules alone; a running one goes through four checks in a fixed order and then the shared
 * board rules. A check returns an empty optional when its rule holds. Otherwise it returns text
 * whose part before the colon is the rule name, which shrink later compares, so that part must not
 * carry changing values.
 */
#include "robustness/invariants.h"

#include <array>

#include "core/layout.h"

namespace rukimo::robustness {

namespace {

using Broken = std::optional<std::string>;
using testing::onOff;

Broken broken(const std::string& rule, const std::string& details)
{
    return testing::brokenRule(rule, details);
}

Broken timerFollowsPhase(const Session& session)
{
    const bool fake = session.platform().timerRunning;
    const bool form = session.game().form.timerRunning;
    // Once the two records of the timer agree, testing one of them against the phase covers both.
    if (fake != form)
        return broken("timer", "the platform timer is " + onOff(fake) + " but the form says " + onOff(form));
    const Phase p = session.expected().phase;
    const bool wanted = p == Phase::Title || p == Phase::Memorise;
    if (fake != wanted)
        return broken("timer", onOff(fake) + " in the " + phaseName(p) + " phase");
    return {};
}

Broken ticksCounted(const Session& session)
{
    const Form& f = session.game().form;
    const Expectation& e = session.expected();
    const int counting = e.phase == Phase::Title || e.phase == Phase::Memorise ? e.ticks : 0;
    // Tested apart from the comparison below, which would accept 3 counted ticks against 3
    // expected even if Start could be pressed.
    if (pressable(f.controls.cmndStart) && f.state.tickCount != 0)
        return broken("tickCount", std::to_string(f.state.tickCount) + " while Start can be pressed");
    if (f.state.tickCount != counting)
        return broken("tickCount", std::to_string(f.state.tickCount) + " after " + std::to_string(counting) +
                                       " ticks in the " + phaseName(e.phase) + " phase");
    return {};
}

Broken levelKept(const Session& session)
{
    const Int16 level = session.game().form.state.level;
    const Expectation& e = session.expected();
    if (e.phase == Phase::Title)
        return level == 0 ? Broken{} : broken("level", std::to_string(level) + " during the title");
    // After a right answer the level is already the next one while the old board is still shown,
    // so it is compared with level and not with boardLevel.
    if (level < 1 || level > 4 || level != e.level)
        return broken("level", std::to_string(level) + " where " + std::to_string(e.level) + " is due");
    return {};
}

Broken boardDealt(const Session& session)
{
    const Form1State& s = session.game().form.state;
    const Expectation& e = session.expected();
    if (e.deals == 0)
        return {};
    std::array<bool, kPictures> seen{};
    for (std::size_t i = 0; i < kPictures; ++i) {
        const Int16 cell = s.pictureCell[i];
        // The range is tested before the cell is used as an index. Twelve cells in range without a
        // repeat must be a full permutation.
        if (cell < 0 || cell >= kPictures || seen[static_cast<std::size_t>(cell)])
            return broken("pictureCell", "not a permutation of 0 to 11 at picture " + std::to_string(i));
        seen[static_cast<std::size_t>(cell)] = true;
    }
    // A board of level 2 uses cells 0 to 5, so lastCell is 5 and six pictures must be in play.
    if (s.lastCell != 3 * e.boardLevel - 1)
        return broken("lastCell",
                      std::to_string(s.lastCell) + " on a board of level " + std::to_string(e.boardLevel));
    int playingCount = 0;
    for (std::size_t i = 0; i < kPictures; ++i)
        playingCount += inPlay(s, static_cast<int>(i));
    if (playingCount != s.lastCell + 1)
        return broken("in play",
                      std::to_string(playingCount) + " pictures for lastCell " + std::to_string(s.lastCell));
    return {};
}

Broken programEnded(const Session& session)
{
    if (!session.ended() || session.platform().programEnds != 1)
        return broken("end", "the program should have ended once, ended " +
                                 std::to_string(session.platform().programEnds) + " times");
    if (session.platform().timerRunning || session.game().form.timerRunning)
        return broken("end", "the timer still runs after the end");
    return {};
}

}  // namespace

std::optional<std::string> brokenInvariant(const Session& session)
{
    if (session.expected().phase == Phase::Ended)
        return programEnded(session);
    if (session.ended())
        return broken("end", "the program ended in the " + phaseName(session.expected().phase) + " phase");
    // The braced list needs all four checks to have the same signature.
    for (const auto check : {timerFollowsPhase, ticksCounted, levelKept, boardDealt}) {
        if (auto failure = check(session))
            return failure;
    }
    const Expectation& e = session.expected();
    return testing::brokenBoardInvariant(session.game(), {e.phase, e.deals > 0, session.draggedPanel().has_value()});
}

}  // namespace rukimo::robustness
