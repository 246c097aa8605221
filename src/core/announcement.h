#pragma once
// What a player who plays by ear is told: the words for each thing on the
// board, which of them a reader meets, and what to say after a handler has
// run, decided from the board as it stood before and as it stands after.
// Text is UTF-8, as the rest of the model.

#include <optional>
#include <string>
#include <vector>

#include "core/form.h"
#include "core/game.h"

namespace rukimo {

// 「ペンギンの絵」: picture i shows the subject of name i, whatever name the
// deal gave it. Empty for a frame without a picture.
std::string pictureWords(const Form& form, int picture);

// A thing of the board a reader meets: a shown text, a shown picture (on
// the answer grid only until the board is answered, when its slot names
// it) and a shown answer slot once a name stands under it.
bool readable(const Form& form, ControlId id);

// What a reader hears an item called: the message as its lines, the
// score, a picture with the name under it (「亀の絵、アヒル」), a slot with
// its name, what lies on it and, once answered, whether that is right
// (「目玉焼きの解答欄、アイスクリームの絵、不正解」).
std::string spokenName(const Form& form, ControlId id);

// 「ペンギンの絵を持っています」 while the keys hold that picture; empty otherwise.
std::string heldWords(const Game& game);

// What a reader hears a place the keys reach called: its name and, while
// the keys hold a picture, that picture
// (「アヒルの絵、ペンギン。コーヒーの絵を持っています」). Carried in the name
// because a reader may keep an item's description once read.
std::string placeName(const Game& game, ControlId id);

// The board as the rule compares it: the model, the keys' place while the
// board has the keyboard focus, the picture the keys hold, and how their
// last hold ended.
struct BoardSnapshot {
    Form form;
    std::optional<ControlId> focus;
    std::optional<int> held;
    std::optional<KeyHoldEnd> holdEnd;
};

BoardSnapshot snapshotOf(const Game& game, bool boardHasFocus);

struct Announcement {
    // The place to tell as newly focused: the keys moved there, or the
    // board took the focus on it.
    std::optional<ControlId> focus;
    // The lines of one notice, spoken wherever the focus is: what the keys
    // did to the held picture, what the focused place holds now, a new
    // message, and once answered the score and the slots that were wrong.
    std::vector<std::string> notice;
};

Announcement announcement(const BoardSnapshot& before, const BoardSnapshot& after);

}  // namespace rukimo
