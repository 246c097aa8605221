#include "core/challenge.h"
#include "core/handlers.h"
#include "core/level_table.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/save_failure_text.h"

namespace rukimo {

namespace {

constexpr int kHelpContext = 1;

// Ends the program at once: no handler runs after this.
void endProgram(Game& game)
{
    game.ended = true;
    if (game.form.timerRunning)
        stopTimer1(game);
    game.ports.program.endProgram();
}

// Offers to store the level when it is worth storing, then ends the
// program, unless the player cancels or the level could not be stored:
// then it clears closeAllowed and returns.
void ConfirmSaveAndQuit(Game& game)
{
    Form1State& s = game.form.state;
    if (!worthSaving(s.level)) {
        endProgram(game);
        return;
    }
    const CountdownHold hold(game);
    switch (game.ports.prompts.askSave(std::string(PromptSave))) {
    case SaveAnswer::Yes: {
        s.savedLevel = s.level;
        const std::string failure = WriteProgress(game);
        if (failure.empty()) {
            endProgram(game);
            return;
        }
        // Never pretend the game was saved: say so and stay open.
        game.ports.prompts.showError(gameNotSavedText(game.form.record.path, failure));
        s.closeAllowed = false;
        return;
    }
    case SaveAnswer::No: endProgram(game); return;
    case SaveAnswer::Cancel: s.closeAllowed = false; return;
    }
}

}  // namespace

bool form1Unload(Game& game)
{
    if (game.ended)
        return true;
    Form1State& s = game.form.state;
    s.closeAllowed = true;
    ConfirmSaveAndQuit(game);
    // Still allowed only when the program has ended.
    return s.closeAllowed;
}

void mnuHelpClick(Game& game)
{
    if (game.ended)
        return;
    game.ports.help.showHelp(game.form.helpFile, kHelpContext);
}

}  // namespace rukimo
