#pragma once
// The running game: the window's model, the ports it talks through, and the
// small operations on controls that every handler shares.

#include <optional>
#include <string>
#include <string_view>

#include "core/form.h"
#include "core/ports.h"

namespace rukimo {

// A held panel, and the board its pick-up began on. One panel at most is
// held, by the mouse's drag or by the keys.
struct PickUp {
    int panel = 0;
    int board = 0;
    bool byKey = false;  // picked up with Space or Return, not by a mouse press
};

// How the keys' last hold ended: the panel laid on an empty answer slot,
// refused by a slot holding another panel and sent home, sent home with
// Escape, or put back home by a drop anywhere else.
enum class KeyHoldEnd { LaidOnSlot, Refused, Escaped, PutBack };

// The place the keyboard's focus stands on (a panel at home, Img1, or an
// answer slot, Img2), the board it was set on, and whether that board was
// being memorised then: the challenge shuffles the panels, so the drag
// phase starts afresh.
struct BoardFocus {
    ControlId place{};
    int board = 0;
    bool memorising = false;
};

struct Game {
    Form form;
    Ports ports;
    bool ended = false;                      // the program has been ended: no handler runs any more
    int countdownHolds = 0;                  // modal boxes open; ticks are held while above 0
    int boardNumber = 0;                     // counts the deals, so a drop can tell which board its drag began on
    std::optional<PickUp> pickUp{};          // the panel held, if any
    std::optional<BoardFocus> boardFocus{};  // where the keys last left the focus
    std::optional<KeyHoldEnd> keyHoldEnd{};  // none from a key pick-up until the keys end it
};

Game makeGame(Ports ports);

// A caption change; auto-sized labels take the caption's one-line size.
void setCaption(Game& game, ControlId id, std::string_view caption);
// An auto-sized label takes the size of its caption. It grows to the right
// from its own left edge, or, where that would pass the client area's right
// edge, to the left from that edge, so that the whole caption shows.
void fitToCaption(Game& game, Control& label);
void moveTo(Control& control, float left, float top);

void startTimer1(Game& game);
void stopTimer1(Game& game);

bool inPlay(const Form1State& state, int picture);

// A button the window lets the player press: shown and enabled.
bool pressable(const Control& button);

}  // namespace rukimo
