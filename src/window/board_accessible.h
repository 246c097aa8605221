#pragma once
// The board as assistive technology reads it. The board view paints every
// label and picture itself, so without this a screen reader would find
// only the three buttons on it. Each text and picture the player can see
// becomes an accessible child of the view: the message, the level name,
// 正解 and the score, every picture in play with the name under it, and
// every answer slot with its name and what lies on it. What the children
// are called and what is spoken after a change are the core's
// announcement rule; this file keeps the tree and sends its events.

namespace rukimo {

class BoardView;

// Makes the board view's accessible interface the one described above.
// Safe to call more than once.
void installBoardAccessibility();

// Tells assistive technology what the last handler changed on the board:
// the new names in the tree, and what the announcement rule says of the
// board before and after (a place newly focused, a notice). Does nothing
// while no assistive technology listens.
void announceBoardChanges(BoardView& board);

}  // namespace rukimo
