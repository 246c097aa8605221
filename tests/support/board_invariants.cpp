/*
 * Compares the game's controls and state with what the expected phase allows and describes a
 * mismatch in words. brokenBoardInvariant runs the checks in a fixed order and stops at the first
 * failure; an empty result means that all of them hold. Phase, dealt and panelHeld come from the
 * caller's BoardExpectation and not from the game, so the caller has to keep them in step with
 * what it has done to the board. The checks change nothing.
 */
#include "support/board_invariants.h"

#include <array>

#include "core/game.h"
#include "core/layout.h"

namespace rukimo::testing {

namespace {

using Broken = std::optional<std::string>;

// Wraps the message in an optional, so that the checks can return it directly.
Broken broken(const std::string& rule, const std::string& details)
{
    return brokenRule(rule, details);
}

bool samePlace(const Control& a, float left, float top)
{
    // Compared exactly, with no tolerance: a panel half a unit off a slot does not lie on it.
    return a.left == left && a.top == top;
}

std::string place(const Control& c)
{
    // The casts drop fractions, so two places that print alike may still differ for samePlace.
    return "(" + std::to_string(static_cast<int>(c.left)) + ", " + std::to_string(static_cast<int>(c.top)) + ")";
}

std::string picture(std::size_t i)
{
    return "picture " + std::to_string(i);
}

// Before the first deal only the beginner board's three pictures show.
bool playing(const Form& form, const BoardExpectation& e, std::size_t i)
{
    if (e.dealt)
        return inPlay(form.state, static_cast<int>(i));
    return e.phase == Phase::Beginner && i < 3;
}

Broken buttonsFollowPhase(const Game& game, const BoardExpectation& e)
{
    const Form& f = game.form;
    const Controls& c = f.controls;
    const Phase p = e.phase;
    const bool shown = p != Phase::Title;
    // lastCell is an index counted from 0, so a lastCell of 2 needs three panels on slots.
    const bool allPlaced = panelsOnSlots(f) == f.state.lastCell + 1;
    struct Button {
        const char* name;
        const Control& control;
        bool enabled;
    };
    // The entries refer to the form's own controls, and the third column says when each button may
    // be pressed.
    const std::array<Button, 3> buttons{{
        {"Start", c.cmndStart, p == Phase::Beginner || p == Phase::Result},
        {"Challenge", c.cmndCharenge, p == Phase::Memorise},
        {"Answer", c.cmndKaito, p == Phase::Drag && allPlaced},
    }};
    for (const Button& b : buttons) {
        if (b.control.shown != shown)
            return broken("buttons", std::string(b.name) + " shown " + onOff(b.control.shown) + " in the " +
                                         phaseName(p) + " phase");
        // A hidden button's enabled flag is not checked.
        if (shown && b.control.enabled != b.enabled)
            return broken("buttons", std::string(b.name) + " enabled " + onOff(b.control.enabled) + " in the " +
                                         phaseName(p) + " phase with " + std::to_string(panelsOnSlots(f)) +
                                         " panels on slots");
    }
    return {};
}

Broken draggingFollowsPhase(const Game& game, const BoardExpectation& e)
{
    const Form& f = game.form;
    const bool enabled = f.state.dragEnabled;
    const Phase p = e.phase;
    if (enabled != (p == Phase::Drag))
        return broken("dragEnabled", onOff(enabled) + " in the " + phaseName(p) + " phase");
    return {};
}

Broken shownAsPhaseSays(const Game& game, const BoardExpectation& e)
{
    const Form& f = game.form;
    const Controls& c = f.controls;
    const Phase p = e.phase;
    const bool namesShown = p == Phase::Beginner || p == Phase::Memorise || p == Phase::Result;
    for (std::size_t i = 0; i < kPictures; ++i) {
        // The common condition for all five controls of a picture; labels and answer copies add
        // their own below.
        const bool on = p != Phase::Title && playing(f, e, i);
        struct Item {
            const char* name;
            const Control& control;
            bool shown;
        };
        // img1 holds two runs of kPictures controls: the panels first, then the answer copies, so
        // picture i has its copy at i + kPictures.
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
Broken panelsWhereTheyMayLie(const Game& game, const BoardExpectation& e)
{
    const Form& f = game.form;
    const Form1State& s = f.state;
    const Controls& c = f.controls;
    const Phase p = e.phase;
    if (!e.dealt || (p != Phase::Memorise && p != Phase::Drag && p != Phase::Result))
        return {};
    for (std::size_t i = 0; i < kPictures; ++i) {
        if (!inPlay(s, static_cast<int>(i)))
            continue;
        const Control& panel = c.img1[i];
        // pictureCell gives the cell a picture was dealt to, and homeX and homeY give that cell's
        // position.
        const auto dealt = static_cast<std::size_t>(s.pictureCell[i]);
        if (p == Phase::Memorise) {
            if (!samePlace(panel, s.homeX[dealt], s.homeY[dealt]))
                return broken("panel place", picture(i) + " at " + place(panel) + " while memorising");
            continue;
        }
        // A negative cell turns into a huge number here and fails the home < kPictures test below,
        // which keeps it from indexing homeX.
        const auto home = static_cast<std::size_t>(s.shuffledCell[i]);
        bool onSlot = false;
        // Any shown slot will do, not just the picture's own, since a wrong answer is still a
        // legal position.
        for (const Control& slot : c.img2)
            onSlot = onSlot || (slot.shown && samePlace(panel, slot.left, slot.top));
        if (!onSlot && !(home < kPictures && samePlace(panel, s.homeX[home], s.homeY[home])))
            return broken("panel place",
                          picture(i) + " at " + place(panel) + ", neither on its home cell nor on a slot");
    }
    return {};
}

Broken onePanelASlot(const Game& game, const BoardExpectation& e)
{
    const Form& f = game.form;
    const Controls& c = f.controls;
    for (std::size_t k = 0; k < kPictures; ++k) {
        const Control& slot = c.img2[k];
        if (!slot.shown)
            continue;
        int lying = 0;
        // Each match adds 1, and panels count here whether shown or not.
        for (std::size_t i = 0; i < kPictures; ++i)
            lying += samePlace(c.img1[i], slot.left, slot.top);
        if (lying > 1)
            return broken("one panel a slot", std::to_string(lying) + " panels on answer slot " + std::to_string(k) +
                                                  " at " + place(slot));
    }
    // While the caller holds a panel, placedCount is not compared; the limit of one panel a slot
    // has been checked already.
    if (e.panelHeld)
        return {};
    // A panel the keys lifted off a slot still lies there, uncounted.
    const bool keyHeldOnSlot = game.pickUp && game.pickUp->byKey &&
                               c.img1[static_cast<std::size_t>(game.pickUp->panel)].left > kAnswerGridLeft;
    // With three panels on slots, one of them held by the keys, placedCount must be 2.
    if (f.state.placedCount != panelsOnSlots(f) - (keyHeldOnSlot ? 1 : 0))
        return broken("placedCount", std::to_string(f.state.placedCount) + " with " +
                                         std::to_string(panelsOnSlots(f)) + " shown panels on slots" +
                                         (keyHeldOnSlot ? ", one of them held by the keys" : ""));
    return {};
}

Broken keysHoldOnlyInTheDragPhase(const Game& game, const BoardExpectation& e)
{
    if (game.pickUp && game.pickUp->byKey && e.phase != Phase::Drag)
        return broken("keys", "the keys hold panel " + std::to_string(game.pickUp->panel) + " in the " +
                                  phaseName(e.phase) + " phase");
    return {};
}

}  // namespace

std::string brokenRule(const std::string& rule, const std::string& details)
{
    return rule + ": " + details;
}

std::string onOff(bool on)
{
    return on ? "on" : "off";
}

bool everyPanelCorrect(const Form& form)
{
    const Controls& c = form.controls;
    for (std::size_t i = 0; i < kPictures; ++i) {
        // Label i marks the right slot for picture i: it sits kLabelDrop below the slot's top, so
        // the panel's top plus kLabelDrop must meet it exactly. Pictures out of play are skipped,
        // and with none in play the answer is true.
        if (inPlay(form.state, static_cast<int>(i)) &&
            !samePlace(c.lbl2[i], c.img1[i].left, c.img1[i].top + kLabelDrop))
            return false;
    }
    return true;
}

// Counts panels, not occupied slots: two shown panels on the same slot give 2. Hidden panels and
// hidden slots are left out.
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

std::optional<std::string> brokenBoardInvariant(const Game& game, const BoardExpectation& expected)
{
    // The braces form a list of function pointers, so a new check must have the same signature as
    // the others. The order decides which failure is reported when several rules are broken.
    for (const auto check : {buttonsFollowPhase, draggingFollowsPhase, shownAsPhaseSays, panelsWhereTheyMayLie,
                             onePanelASlot, keysHoldOnlyInTheDragPhase}) {
        if (auto failure = check(game, expected))
            return failure;
    }
    return {};
}

}  // namespace rukimo::testing
