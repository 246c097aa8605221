#include "core/deal.h"

#include <array>

#include "core/challenge.h"
#include "core/handlers.h"
#include "core/layout.h"
#include "core/level_table.h"
#include "core/messages.h"
#include "core/random.h"

namespace rukimo {

void deal(Game& game)
{
    Form1State& s = game.form.state;
    Controls& c = game.form.controls;

    ++game.boardNumber;
    setCaption(game, {Role::CmndStart}, kStartCaption);
    c.lblMsg2.shown = false;

    const auto row = LevelTable(s.level);
    if (row)
        s.lastCell = row->lastCell;
    const std::string_view levelName = row ? row->name : std::string_view{};

    for (Control& frame : c.img1)
        frame.shown = false;

    std::array<bool, kPictures> cellTaken{};
    for (std::size_t i = 0; i < kPictures; ++i) {
        c.img2[i].shown = false;
        Int16 cell = 0;
        do {
            cell = static_cast<Int16>(r(game.ports.random, kPictures));
            s.pictureCell[i] = cell;
        } while (cellTaken[static_cast<std::size_t>(cell)]);
        cellTaken[static_cast<std::size_t>(cell)] = true;

        const auto k = static_cast<std::size_t>(cell);
        moveTo(c.img1[i], s.homeX[k], s.homeY[k]);
        moveTo(c.img1[i + kPictures], s.homeX[k], s.homeY[k]);
        moveTo(c.img2[i], s.slotX[k], s.slotY[k]);
        moveTo(c.lbl1[i], c.img1[i].left, c.img1[i].top + kLabelDrop);
        moveTo(c.lbl2[i], c.img2[i].left, c.img2[i].top + kLabelDrop);

        const bool playing = inPlay(s, static_cast<int>(i));
        c.img1[i].shown = playing;
        c.img2[i].shown = playing;
        c.lbl1[i].shown = playing;
        c.lbl2[i].shown = playing;

        c.lbl1[i].caption.clear();
        c.lbl2[i].caption.clear();
        c.lbl2[i].background = kSlotGreen;
    }

    // Panel 0 tests its own fresh caption against name 0, so the coffee cup
    // never keeps its own name; later panels only need a name still free.
    std::array<bool, kPictures> nameTaken{};
    for (std::size_t i = 0; i < kPictures; ++i) {
        std::size_t m = 0;
        do {
            m = static_cast<std::size_t>(r(game.ports.random, kPictures));
            c.lbl1[i].caption = s.nameList[m];
        } while (nameTaken[m] || c.lbl1[0].caption == s.nameList[0]);
        nameTaken[m] = true;
    }

    c.lblMsg.font.pixelSize = 19;
    c.lblMsg.font.italic = false;
    setCaption(game, {Role::LblMsg}, MsgMemorize);

    setCaption(game, {Role::LblLevel}, levelName);
    c.cmndStart.enabled = false;
    c.cmndCharenge.enabled = true;
    s.placedCount = 0;
    s.score = 0;
    setCaption(game, {Role::LblScore}, kScoreAtDeal);
    startCountdown(game);
}

void cmndStartClick(Game& game)
{
    if (game.ended || !pressable(game.form.controls.cmndStart))
        return;
    deal(game);
}

}  // namespace rukimo
