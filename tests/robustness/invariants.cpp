#include "robustness/invariants.h"

#include <array>

#include "core/layout.h"

namespace rukimo::robustness {

namespace {

using Broken = std::optional<std::string>;

Broken broken(const std::string& rule, const std::string& details)
{
    return rule + ": " + details;
}

std::string onOff(bool on)
{
    return on ? "on" : "off";
}

bool samePlace(const Control& a, float left, float top)
{
    return a.left == left && a.top == top;
}

std::string place(const Control& c)
{
    return "(" + std::to_string(static_cast<int>(c.left)) + ", " + std::to_string(static_cast<int>(c.top)) + ")";
}

std::string picture(std::size_t i)
{
    return "picture " + std::to_string(i);
}

bool playing(const Session& session, std::size_t i)
{
    const Expectation& e = session.expected();
    if (e.deals > 0)
        return inPlay(session.game().form.state, static_cast<int>(i));
    return e.phase == Phase::Beginner && i < 3;
}

Broken timerFollowsPhase(const Session& session)
{
    const bool fake = session.platform().timerRunning;
    const bool form = session.game().form.timerRunning;
    if (fake != form)
        return broken("timer", "the platform timer is " + onOff(fake) + " but the form says " + onOff(form));
    const Phase p = session.expected().phase;
    const bool wanted = p == Phase::Title || p == Phase::Memorise;
    if (fake != wanted)
        return broken("timer", onOff(fake) + " in the " + phaseName(p) + " phase");
    return {};
}

Broken buttonsFollowPhase(const Session& session)
{
    const Form& f = session.game().form;
    const Controls& c = f.controls;
    const Phase p = session.expected().phase;
    const bool shown = p != Phase::Title;
    const bool allPlaced = panelsOnSlots(f) == f.state.lastCell + 1;
    struct Button {
        const char* name;
        const Control& control;
        bool enabled;
    };
    const std::array<Button, 3> buttons{{
        {"Start", c.cmndStart, p == Phase::Beginner || p == Phase::Result},
        {"Challenge", c.cmndCharenge, p == Phase::Memorise},
        {"Answer", c.cmndKaito, p == Phase::Drag && allPlaced},
    }};
    for (const Button& b : buttons) {
        if (b.control.shown != shown)
            return broken("buttons", std::string(b.name) + " shown " + onOff(b.control.shown) + " in the " +
                                         phaseName(p) + " phase");
        if (shown && b.control.enabled != b.enabled)
            return broken("buttons", std::string(b.name) + " enabled " + onOff(b.control.enabled) + " in the " +
                                         phaseName(p) + " phase with " + std::to_string(panelsOnSlots(f)) +
                                         " panels on slots");
    }
    return {};
}

Broken draggingFollowsPhase(const Session& session)
{
    const bool enabled = session.game().form.state.dragEnabled;
    const Phase p = session.expected().phase;
    if (enabled != (p == Phase::Drag))
        return broken("dragEnabled", onOff(enabled) + " in the " + phaseName(p) + " phase");
    return {};
}

Broken ticksCounted(const Session& session)
{
    const Form& f = session.game().form;
    const Expectation& e = session.expected();
    const int counting = e.phase == Phase::Title || e.phase == Phase::Memorise ? e.ticks : 0;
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
        if (cell < 0 || cell >= kPictures || seen[static_cast<std::size_t>(cell)])
            return broken("pictureCell", "not a permutation of 0 to 11 at " + picture(i));
        seen[static_cast<std::size_t>(cell)] = true;
    }
    if (s.lastCell != 3 * e.boardLevel - 1)
        return broken("lastCell", std::to_string(s.lastCell) + " on a board of level " +
                                      std::to_string(e.boardLevel));
    int playingCount = 0;
    for (std::size_t i = 0; i < kPictures; ++i)
        playingCount += inPlay(s, static_cast<int>(i));
    if (playingCount != s.lastCell + 1)
        return broken("in play", std::to_string(playingCount) + " pictures for lastCell " +
                                     std::to_string(s.lastCell));
    return {};
}

Broken shownAsPhaseSays(const Session& session)
{
    const Controls& c = session.game().form.controls;
    const Phase p = session.expected().phase;
    const bool namesShown = p == Phase::Beginner || p == Phase::Memorise || p == Phase::Result;
    for (std::size_t i = 0; i < kPictures; ++i) {
        const bool on = p != Phase::Title && playing(session, i);
        struct Item {
            const char* name;
            const Control& control;
            bool shown;
        };
        const std::array<Item, 5> items{{
            {"panel", c.img1[i], on},
            {"answer slot", c.img2[i], on},
            {"slot label", c.lbl2[i], on},
            {"panel label", c.lbl1[i], on && namesShown},
            {"answer copy", c.img1[i + kPictures], on && p == Phase::Result},
        }};
        for (const Item& item : items) {
            if (item.control.shown != item.shown)
                return broken("shown", std::string(item.name) + " of " + picture(i) + " shown " +
                                           onOff(item.control.shown) + " in the " + phaseName(p) + " phase");
        }
    }
    return {};
}

// Memorising, a panel stands on its dealt cell; later on the cell the
// challenge gave it or on an answer slot.
Broken panelsWhereTheyMayLie(const Session& session)
{
    const Form& f = session.game().form;
    const Form1State& s = f.state;
    const Controls& c = f.controls;
    const Phase p = session.expected().phase;
    if (session.expected().deals == 0 || (p != Phase::Memorise && p != Phase::Drag && p != Phase::Result))
        return {};
    for (std::size_t i = 0; i < kPictures; ++i) {
        if (!inPlay(s, static_cast<int>(i)))
            continue;
        const Control& panel = c.img1[i];
        const auto dealt = static_cast<std::size_t>(s.pictureCell[i]);
        if (p == Phase::Memorise) {
            if (!samePlace(panel, s.homeX[dealt], s.homeY[dealt]))
                return broken("panel place", picture(i) + " at " + place(panel) + " while memorising");
            continue;
        }
        const auto home = static_cast<std::size_t>(s.shuffledCell[i]);
        bool onSlot = false;
        for (const Control& slot : c.img2)
            onSlot = onSlot || (slot.shown && samePlace(panel, slot.left, slot.top));
        if (!onSlot && !(home < kPictures && samePlace(panel, s.homeX[home], s.homeY[home])))
            return broken("panel place", picture(i) + " at " + place(panel) +
                                             ", neither on its home cell nor on a slot");
    }
    return {};
}

Broken onePanelASlot(const Session& session)
{
    const Form& f = session.game().form;
    const Controls& c = f.controls;
    for (std::size_t k = 0; k < kPictures; ++k) {
        const Control& slot = c.img2[k];
        if (!slot.shown)
            continue;
        int lying = 0;
        for (std::size_t i = 0; i < kPictures; ++i)
            lying += samePlace(c.img1[i], slot.left, slot.top);
        if (lying > 1)
            return broken("one panel a slot", std::to_string(lying) + " panels on answer slot " + std::to_string(k) +
                                                  " at " + place(slot));
    }
    if (session.draggedPanel())
        return {};
    // A panel the keys lifted off a slot still lies there, uncounted.
    const Game& g = session.game();
    const bool keyHeldOnSlot = g.pickUp && g.pickUp->byKey &&
                               c.img1[static_cast<std::size_t>(g.pickUp->panel)].left > kAnswerGridLeft;
    if (f.state.placedCount != panelsOnSlots(f) - (keyHeldOnSlot ? 1 : 0))
        return broken("placedCount", std::to_string(f.state.placedCount) + " with " +
                                         std::to_string(panelsOnSlots(f)) + " shown panels on slots" +
                                         (keyHeldOnSlot ? ", one of them held by the keys" : ""));
    return {};
}

Broken keysHoldOnlyInTheDragPhase(const Session& session)
{
    const Game& g = session.game();
    if (g.pickUp && g.pickUp->byKey && session.expected().phase != Phase::Drag)
        return broken("keys", "the keys hold panel " + std::to_string(g.pickUp->panel) + " in the " +
                                  phaseName(session.expected().phase) + " phase");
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

std::string phaseName(Phase phase)
{
    switch (phase) {
    case Phase::Title: return "title";
    case Phase::Beginner: return "beginner board";
    case Phase::Memorise: return "memorise";
    case Phase::Drag: return "drag";
    case Phase::Result: return "result";
    case Phase::Ended: return "ended";
    }
    return "unknown";
}

bool everyPanelCorrect(const Form& form)
{
    const Controls& c = form.controls;
    for (std::size_t i = 0; i < kPictures; ++i) {
        if (inPlay(form.state, static_cast<int>(i)) &&
            !samePlace(c.lbl2[i], c.img1[i].left, c.img1[i].top + kLabelDrop))
            return false;
    }
    return true;
}

int panelsOnSlots(const Form& form)
{
    const Controls& c = form.controls;
    int count = 0;
    for (std::size_t i = 0; i < kPictures; ++i) {
        if (!c.img1[i].shown)
            continue;
        for (const Control& slot : c.img2)
            count += slot.shown && samePlace(c.img1[i], slot.left, slot.top);
    }
    return count;
}

std::optional<std::string> brokenInvariant(const Session& session)
{
    if (session.expected().phase == Phase::Ended)
        return programEnded(session);
    if (session.ended())
        return broken("end", "the program ended in the " + phaseName(session.expected().phase) + " phase");
    for (const auto check : {timerFollowsPhase, buttonsFollowPhase, draggingFollowsPhase, ticksCounted, levelKept,
                             boardDealt, shownAsPhaseSays, panelsWhereTheyMayLie, onePanelASlot,
                             keysHoldOnlyInTheDragPhase}) {
        if (auto failure = check(session))
            return failure;
    }
    return {};
}

}  // namespace rukimo::robustness
