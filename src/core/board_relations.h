#pragma once
// How the things on the board stand to one another, read from the controls'
// places alone, as the player sees them: which name label stands under a
// frame, which panel lies on an answer slot, whether a panel is on the answer
// grid, the order a reader meets them in, and how the last answer went.
//
// The answer check, the drag rules and keyboard placement ask these, and so
// does the window's accessible board, so that none keeps a copy of its own.
// Positions are whole pixels and are compared exactly.

#include <optional>
#include <string_view>
#include <vector>

#include "core/form.h"

namespace rukimo {

// A label stands under a frame at the label position: the frame's left, and
// kLabelDrop below its top.
bool standsUnder(const Control& label, const Control& frame);

// The shown name label (a Lbl1 or a Lbl2) standing under a frame, if any.
std::optional<ControlId> labelUnder(const Form& form, ControlId frame);

// The caption of that label: empty where no label stands or it reads nothing.
std::string_view nameUnder(const Form& form, ControlId frame);

// A panel whose left edge is past the answer grid's left lies on that grid.
bool onAnswerGrid(const Control& panel);

// The shown panel, of Img1(0) to Img1(11), lying exactly on answer slot
// Img2(slot), if any.
std::optional<int> panelOnSlot(const Form& form, int slot);

// The shown answer slot that panel Img1(panel) lies exactly on, if any.
std::optional<int> slotUnderPanel(const Form& form, int panel);

// Picture i's panel lies on the slot above its own slot label Lbl2(i): the
// answer check counts it right.
bool liesAboveOwnName(const Form& form, int picture);

// Answer slot Img2(slot) holds a panel that lies above its own name.
bool rightOnSlot(const Form& form, int slot);

// How many pictures in play lie above their own names now.
int rightCount(const Form& form);

struct BoardResult {
    int right = 0;
    int total = 0;
    friend bool operator==(BoardResult, BoardResult) = default;
};

// Once the board shown has been answered (the memorised layout stands beside
// the answer), how many of its pictures were right, out of those in play;
// nothing before the answer check and from the next deal on. The panels stay
// where they lay at the check until then, so this is the check's own count.
std::optional<BoardResult> lastResult(const Form& form);

// The shown controls among ids, in the order a reader meets them on screen:
// by top, then by left; controls at one place keep the order given.
std::vector<ControlId> inReadingOrder(const Form& form, std::vector<ControlId> ids);

// The places a player picks up from and drops onto: the shown panels not on
// the answer grid (Img1, at home) and the shown answer slots (Img2; a panel
// lying on one is reached through its slot), in reading order.
std::vector<ControlId> boardPlaces(const Form& form);

}  // namespace rukimo
