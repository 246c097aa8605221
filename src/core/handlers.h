#pragma once
// The game's front door: every event of the window reaches the rules
// through one of these, whichever input it came from. Each runs one event
// to its end; a handler that finds the program ended does nothing.

#include <optional>
#include <string>

#include "core/game.h"

namespace rukimo {

// The window's load: notes the program directory (native file-name bytes,
// empty when it is unknown) and the place of record.dat, hides the board,
// fits the auto-sized labels to their captions and starts the title.
void form1Load(Game& game, const std::string& programDir, const RecordPlace& record);

// One tick of Timer1: counts it, then the title or the memorise countdown
// takes it. Ticks of a stopped or held timer change nothing.
void timer1Tick(Game& game);

// The Start button: deals when the button can be pressed.
void cmndStartClick(Game& game);

// The Challenge button.
void cmndCharengeClick(Game& game);

// The Answer button: scores the board, shows the memorised layout again and
// keeps, advances or resets the level.
void cmndKaitoClick(Game& game);

// The Help menu: shows the help topic; the game goes on meanwhile.
void mnuHelpClick(Game& game);

// A request to close the window. True when the program has ended and the
// window may go; false when the player chose to stay.
bool form1Unload(Game& game);

// A press of any mouse button at a point of the client area: the panel
// whose drag begins there, if any. A press while a drag is held does nothing.
std::optional<int> pressAt(Game& game, float x, float y);

// The release of the held drag at a point relative to the client area:
// inside it, the topmost shown control there takes the drop; outside it,
// the panel goes back home. Does nothing when no drag is held.
void releaseAt(Game& game, float x, float y);

// A held drag that lost the mouse (the window deactivated or closing) ends
// like a drop elsewhere: the panel goes back home.
void cancelDrag(Game& game);

}  // namespace rukimo
