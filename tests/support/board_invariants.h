#pragma once
// The rules the board must keep whatever the player does, read from the
// model alone: which buttons can be pressed, whether dragging is on, what
// is shown, where the panels lie and how many are counted as placed. The
// random-play model and the core's own random drags both check them.

#include <optional>
#include <string>

#include "core/game.h"
#include "support/phase.h"

namespace rukimo::testing {

// What the board is checked against.
struct BoardExpectation {
    Phase phase = Phase::Title;
    bool dealt = false;      // a board has been dealt since start-up
    bool panelHeld = false;  // a drag is under way
};

// The first rule the board breaks, as "rule: details"; nothing when all hold.
std::optional<std::string> brokenBoardInvariant(const Game& game, const BoardExpectation& expected);

// How every broken invariant is reported: "rule: details", flags as on/off.
std::string brokenRule(const std::string& rule, const std::string& details);
std::string onOff(bool on);

// Every picture in play lies on the slot above its own name.
bool everyPanelCorrect(const Form& form);

// Shown panels lying exactly on a shown answer slot.
int panelsOnSlots(const Form& form);

}  // namespace rukimo::testing
