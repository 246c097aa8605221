#pragma once
// What a player and the clock can do to the window, and how a run starts.
// Both have a short text form for printing a failing run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/form.h"
#include "core/ports.h"

namespace rukimo::robustness {

enum class EventKind : std::uint8_t {
    Tick,        // Timer1 fires
    ClickStart,  // by mouse, or by the keyboard on the focused button
    ClickCharenge,
    ClickKaito,
    Press,     // a mouse button goes down at (x, y)
    Drop,      // the pressed button is released at (x, y), maybe outside the client area
    LoseGrab,  // the window loses the mouse in the middle of a drag
    Close,     // a request to close the window
    Help,      // the Help menu
    Key,       // a key on the board, which has the focus in the drag phase
};

enum class BoardKey : std::uint8_t { Left, Right, Up, Down, Take, Escape };  // Take: Space or Return

struct Event {
    EventKind kind = EventKind::Tick;
    int x = 0, y = 0;                        // Press and Drop, in client-area pixels
    SaveAnswer answer = SaveAnswer::Cancel;  // Close: the answer to the save prompt
    bool writeFails = false;                 // Close: storing the level fails
    int ticksInBox = 0;                      // Close: ticks due while the boxes are open
    BoardKey key = BoardKey::Take;           // Key: which one
};

struct Setup {
    std::optional<Int16> stored;  // the value in record.dat; nothing: no file
    bool resume = true;           // the answer to the resume offer
    std::uint64_t drawSeed = 0;   // the game's own random draws
    int pixelsPerCodePoint = 10;  // width of a character in the auto-sized labels
};

// "t" tick, "s"/"c"/"k" the Start, Challenge and Answer buttons, "p<x>,<y>"
// press, "d<x>,<y>" drop, "g" lost grab, "h" help, "x<Y|N|C>[!]<ticks>" close
// with the answer, "!" for a failing write and the ticks due in the box,
// "b<L|R|U|D|S|E>" a key on the board: an arrow, Space or Escape.
std::string describe(const Event& event);
std::string describe(const std::vector<Event>& events);  // separated by spaces

// "stored=<value|none> resume=<yes|no> draws=<seed> ppc=<pixels>"
std::string describe(const Setup& setup);

}  // namespace rukimo::robustness
