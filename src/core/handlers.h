#pragma once
// The game's front door: every event of the window reaches the rules
// through one of these, whichever input it came from. Each runs one event
// to its end; a handler that finds the program ended does nothing.

#include <optional>
#include <string>

#include "core/game.h"

namespace rukimo {

// The window's load: notes the program directory (native file-name bytes,
// empty when it is unknown), the place of record.dat and how the player
// asked to play, hides the board, fits the auto-sized labels to their
// captions and starts the title.
void form1Load(Game& game, const std::string& programDir, const RecordPlace& record, const PlaySettings& settings);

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
// whose drag begins there, if any. A press while a panel is held, by the
// mouse or by the keys, does nothing.
std::optional<int> pressAt(Game& game, float x, float y);

// The release of the held drag at a point relative to the client area:
// inside it, the topmost shown control there takes the drop; outside it,
// the panel goes back home. Does nothing when the mouse holds no panel.
void releaseAt(Game& game, float x, float y);

// A held drag that lost the mouse (the window deactivated or closing) ends
// like a drop elsewhere: the panel goes back home. A panel the keys hold
// stays held.
void cancelDrag(Game& game);

// The keyboard on the board. While memorising, the places it reaches are
// the pictures in play; in the drag phase, the panels at home and the answer
// slots, as they stand on screen (a panel lying on a slot is reached through
// its slot); see keyPlaces. Outside these two phases, and once the program
// has ended, these change nothing; Space, Return and Escape work in the drag
// phase only.
enum class Direction { Left, Right, Up, Down };

// An arrow key: the focus moves to the nearest place the arrow points to,
// along the focused place's row (Left, Right: across both grids in the drag
// phase) or its column (Up, Down). At the end of a row or column it stays,
// but for one case: in the drag phase, Left from a place with nothing left
// of it in its row goes to the nearest panel at home to the left in another
// row (the fewest rows away, then the least distance along the row, then
// the first in reading order), so that an emptied home row is no dead end.
void moveBoardFocus(Game& game, Direction direction);

// PageUp and PageDown (Up, Down): the focus goes as far as the arrow goes,
// to the first or last place of the column.
void moveBoardFocusToEnd(Game& game, Direction direction);

// Home: the focus goes to the first panel at home in reading order; it
// stays where none is at home.
void focusFirstAtHome(Game& game);

// End: the focus goes to the first empty answer slot in reading order; it
// stays where every slot is taken. While memorising, when no slot is
// reached, it goes to the last picture in reading order.
void focusFirstEmptySlot(Game& game);

// Space or Return. With nothing held, picks up the panel at the focused
// place: the panel at home, or the one lying on the focused slot; an empty
// slot gives nothing. With a panel held by the keys, releases it on the
// focused place by the rules of a mouse release there: an empty slot takes
// it, and the focus moves on to the nearest panel still at home
// (nearestPanelAtHome), or stays on the slot where none is; anywhere else
// the panel goes home and the focus stays. A pick-up clears keyHoldEnd, a
// drop notes there how it ended. While the mouse holds a panel, nothing.
void takeOrDropAtFocus(Game& game);

// Escape: a panel held by the keys goes back home, noted as sent back in
// keyHoldEnd.
void sendHeldHome(Game& game);

}  // namespace rukimo
