#include "core/challenge.h"

#include <array>

#include "core/handlers.h"
#include "core/layout.h"
#include "core/level_table.h"
#include "core/messages.h"
#include "core/random.h"

namespace rukimo {

namespace {

using Markers = std::array<bool, kPictures>;

// The lowest picture in play that the deal did not put on cell 0.
std::size_t firstInPlayOffCellZero(const Form1State& s)
{
    for (std::size_t i = 0; i < kPictures; ++i) {
        if (s.pictureCell[i] >= 1 && s.pictureCell[i] <= s.lastCell)
            return i;
    }
    return 0;  // unreachable: at least three pictures are in play
}

std::size_t firstInPlayNotPlaced(const Form1State& s, const Markers& itemPlaced)
{
    for (std::size_t k = 0; k < kPictures; ++k) {
        if (inPlay(s, static_cast<int>(k)) && !itemPlaced[k])
            return k;
    }
    return 0;  // unreachable: one picture is left for every free cell
}

// Cell 0 goes to a fixed picture, cells 1 to lastCell are drawn at random for
// the rest in index order; place(i, cell) moves picture i's item there.
void shufflePass(Game& game, auto&& place)
{
    const Form1State& s = game.form.state;
    Markers cellTaken{};
    Markers itemPlaced{};

    const std::size_t first = firstInPlayOffCellZero(s);
    cellTaken[0] = true;
    place(first, 0);
    itemPlaced[first] = true;

    for (int n = 0; n < s.lastCell; ++n) {
        Int16 cell = 0;
        do {
            cell = static_cast<Int16>(r(game.ports.random, s.lastCell) + 1);
        } while (cellTaken[static_cast<std::size_t>(cell)]);
        const std::size_t k = firstInPlayNotPlaced(s, itemPlaced);
        cellTaken[static_cast<std::size_t>(cell)] = true;
        place(k, cell);
        itemPlaced[k] = true;
    }
}

}  // namespace

void runChallenge(Game& game)
{
    Form1State& s = game.form.state;
    Controls& c = game.form.controls;

    for (std::size_t i = 0; i < kPictures; ++i) {
        c.lbl1[i].shown = false;
        c.lbl2[i].caption = c.lbl1[i].caption;
    }

    shufflePass(game, [&](std::size_t i, Int16 cell) {
        const auto k = static_cast<std::size_t>(cell);
        moveTo(c.lbl2[i], s.slotX[k], s.slotY[k] + kLabelDrop);
    });
    shufflePass(game, [&](std::size_t i, Int16 cell) {
        const auto k = static_cast<std::size_t>(cell);
        moveTo(c.img1[i], s.homeX[k], s.homeY[k]);
        s.shuffledCell[i] = cell;
    });

    setCaption(game, {Role::LblMsg}, MsgPlacePanels);
    s.dragEnabled = true;
    c.cmndCharenge.enabled = false;
    stopTimer1(game);
    s.tickCount = 0;
}

void cmndCharengeClick(Game& game)
{
    if (game.ended || !pressable(game.form.controls.cmndCharenge))
        return;
    runChallenge(game);
}

int memoriseLimit(Int16 level)
{
    const auto row = LevelTable(level);
    return row ? row->memoriseSeconds : 0;
}

void startCountdown(Game& game)
{
    if (game.form.settings.memoriseTimeLimit)
        startTimer1(game);
}

void countdownTick(Game& game)
{
    if (game.form.state.tickCount >= memoriseLimit(game.form.state.level))
        runChallenge(game);
}

}  // namespace rukimo
