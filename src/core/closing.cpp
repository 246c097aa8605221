#include "core/closing.h"

#include "core/challenge.h"
#include "core/handlers.h"
#include "core/messages.h"
#include "core/progress.h"
#include "core/save_failure_text.h"

namespace rukimo {

bool form1Unload(Game& game)
{
    if (game.ended)
        return true;
    game.form.state.closeAllowed = true;
    ConfirmSaveAndQuit(game);
    return game.ended;
}

void ConfirmSaveAndQuit(Game& game)
{
    Form1State& s = game.form.state;
    if (s.level < 2) {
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
    case SaveAnswer::No:
        endProgram(game);
        return;
    case SaveAnswer::Cancel:
        s.closeAllowed = false;
        return;
    }
}

void endProgram(Game& game)
{
    game.ended = true;
    if (game.form.timerRunning)
        stopTimer1(game);
    game.ports.program.endProgram();
}

void mnuHelpClick(Game& game)
{
    if (game.ended)
        return;
    game.ports.help.showHelp(game.form.helpFile, kHelpContext);
}

}  // namespace rukimo
