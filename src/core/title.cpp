#include "core/title.h"

#include <array>

#include "core/challenge.h"
#include "core/deal.h"
#include "core/handlers.h"
#include "core/layout.h"
#include "core/level_table.h"
#include "core/messages.h"
#include "core/progress.h"

namespace rukimo {

namespace {

struct TitleLine {
    const char* text;
    Rgb colour;
    int y;
};

constexpr int kTitleX = 150;
constexpr std::array<TitleLine, 4> kTitleLines{{
    {"ＲＵＫＩＭ", {255, 255, 0}, 75},
    {"ＲＵＫＩＭＯ", {0, 255, 0}, 125},
    {"るきも", {0, 255, 255}, 175},
    {"ル　キ　モ", {0, 0, 255}, 225},
}};

void drawTitleLine(Surface& surface, const TitleLine& line)
{
    surface.drawingColour = line.colour;
    surface.texts.push_back({line.text, surface.drawingColour, kTitleX, line.y});
}

// Only a level worth saving, and one the level table knows, is offered
// for resuming; anything else starts afresh.
bool resumable(Int16 stored)
{
    return worthSaving(stored) && stored <= kLastLevel;
}

Int16 decideLevel(Game& game)
{
    Form1State& s = game.form.state;
    const ReadResult stored = ReadProgress(game);
    if (!stored.exists)
        return kFirstLevel;
    s.savedLevel = stored.value;
    if (!resumable(s.savedLevel))
        return kFirstLevel;
    const CountdownHold hold(game);
    return game.ports.prompts.askResume(std::string(PromptResume)) ? s.savedLevel : kFirstLevel;
}

void titleEnd(Game& game)
{
    Form1State& s = game.form.state;
    Controls& c = game.form.controls;

    // No tick may reach the title end again while the resume prompt is open.
    stopTimer1(game);
    s.level = decideLevel(game);

    game.form.surface.texts.clear();
    c.imgRogo.shown = false;
    for (std::size_t i = 0; i < kPictures; ++i) {
        c.lbl2[i].height = 25;
        c.lbl2[i].caption.clear();
        c.lbl1[i].caption.clear();
        s.homeX[i] = c.img1[i].left;
        s.homeY[i] = c.img1[i].top;
        s.slotX[i] = c.img2[i].left;
        s.slotY[i] = c.img2[i].top;
    }
    s.tickCount = 0;
    stopTimer1(game);
    s.inTitle = false;

    if (s.level == kFirstLevel) {
        // The cells of the first level, with the pictures, slots and empty
        // labels standing where the window's design put them.
        const auto beginnerLastCell = static_cast<std::size_t>(LevelTable(kFirstLevel)->lastCell);
        for (std::size_t i = 0; i <= beginnerLastCell; ++i) {
            c.img1[i].shown = true;
            c.img2[i].shown = true;
            c.lbl1[i].shown = true;
            c.lbl2[i].shown = true;
        }
        setCaption(game, {Role::LblMsg}, MsgBeginnerReady);
    } else {
        deal(game);
    }

    const auto row = LevelTable(s.level);
    setCaption(game, {Role::LblLevel}, row ? row->name : "");
    c.lblLevel.shown = true;
    c.lblScore.shown = true;
    c.lblSeikai.shown = true;
    c.cmndStart.shown = true;
    c.cmndCharenge.shown = true;
    c.cmndKaito.shown = true;
}

}  // namespace

void form1Load(Game& game, const std::string& programDir, const RecordPlace& record, const PlaySettings& settings)
{
    Form1State& s = game.form.state;
    Controls& c = game.form.controls;
    // An empty programDir is a folder that could not be found: it stays
    // empty, so that no file is ever looked for at the root instead.
    s.appDir = programDir;
    if (!s.appDir.empty() && s.appDir.back() != '/')
        s.appDir += '/';
    game.form.helpFile = s.appDir.empty() ? std::string() : s.appDir + kHelpFileName;
    game.form.record = record;
    game.form.settings = settings;
    for (std::size_t i = 0; i < kPictures; ++i)
        s.nameList[i] = kNames[i];
    for (std::size_t i = 0; i < kPictures; ++i) {
        c.img1[i].shown = false;
        c.img2[i].shown = false;
        c.lbl1[i].shown = false;
        c.lbl2[i].shown = false;
    }
    for (Control* label : {&c.lblLevel, &c.lblScore, &c.lblSeikai})
        fitToCaption(game, *label);
    s.inTitle = true;
    startTimer1(game);
}

void titleTick(Game& game)
{
    const Int16 tick = game.form.state.tickCount;
    if (tick >= 1 && tick <= static_cast<Int16>(kTitleLines.size())) {
        drawTitleLine(game.form.surface, kTitleLines[static_cast<std::size_t>(tick - 1)]);
        // The credit banner joins the last of the lines.
        if (tick == static_cast<Int16>(kTitleLines.size()))
            game.form.controls.imgRogo.shown = true;
    } else if (tick >= kTitleEndTick) {
        titleEnd(game);
    }
}

}  // namespace rukimo
