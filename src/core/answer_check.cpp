/*
 * Scores a pressed Answer button and decides what comes next. The click freezes dragging, settles
 * a panel still held by key, shows the memorised layout and counts the panels above their own
 * names. That count picks one of three ways: the level stays, goes up by one, or, after the last
 * level, starts again at 1 and is stored.
 */
#include "core/handlers.h"

#include "core/board_relations.h"
#include "core/challenge.h"
#include "core/drag_drop.h"
#include "core/layout.h"
#include "core/level_table.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/save_failure_text.h"

namespace rukimo {

namespace {

// Returns why the cleared game could not be stored, or nothing.
std::string gameClear(Game& game)
{
    Form1State& s = game.form.state;
    Controls& c = game.form.controls;
    c.lblMsg.font.pixelSize = 27;
    c.lblMsg.font.italic = true;
    setCaption(game, {Role::LblMsg}, MsgGameClear);
    setCaption(game, {Role::LblMsg2}, c.lblMsg.caption);
    c.lblMsg2.shown = true;
    s.level = 1;
    s.savedLevel = 0;
    std::string failure = WriteProgress(game);
    setCaption(game, {Role::CmndStart}, kRestartCaption);
    return failure;
}

}  // namespace

void cmndKaitoClick(Game& game)
{
    if (game.ended || !pressable(game.form.controls.cmndKaito))
        return;
    Form1State& s = game.form.state;
    Controls& c = game.form.controls;

    // Must come before the drop below: with dragging off, acceptDrop leaves the panel in place
    // instead of letting it be sent home.
    s.dragEnabled = false;
    // A panel the keys still hold is let go where it lies, as a mouse
    // release after the check would: the verdict counts it where it lies.
    if (game.pickUp && game.pickUp->byKey)
        form1DragDrop(game, game.pickUp->panel);
    for (std::size_t i = 0; i < kPictures; ++i) {
        if (!inPlay(s, static_cast<int>(i)))
            continue;
        c.lbl1[i].shown = true;
        c.img1[i + kPictures].shown = true;
        if (liesAboveOwnName(game.form, static_cast<int>(i))) {
            c.lbl2[i].background = kCorrectYellow;
            ++s.score;
        }
    }

    // Cells count from 0, so with lastCell 5 a full score is 6.
    const int full = s.lastCell + 1;
    setCaption(game, {Role::LblScore}, scoreText(s.score, full));

    std::string storeFailure;
    if (s.score != full) {
        setCaption(game, {Role::LblMsg}, MsgMissed);
    } else if (s.level < kLastLevel) {
        // Looked up before the level goes up, since the message needs the row of the level just
        // cleared.
        const auto row = LevelTable(s.level);
        setCaption(game, {Role::LblMsg}, MsgLevelCleared(row ? row->name : "", row ? row->nextName : ""));
        ++s.level;
    } else {
        storeFailure = gameClear(game);
    }

    s.score = 0;
    c.cmndStart.enabled = true;
    c.cmndKaito.enabled = false;

    // The box comes last, so score and buttons are already settled while it is open.
    if (!storeFailure.empty()) {
        const CountdownHold hold(game);
        game.ports.prompts.showError(progressNotUpdatedText(game.form.record.path, storeFailure));
    }
}

}  // namespace rukimo
