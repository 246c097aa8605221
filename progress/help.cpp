/*
 * Passes the form's help file and a fixed topic to the help port.
 */
#include "progress/help.h"

namespace rukimo {

void mnuHelpClick(Game& game)
{
    if (game.ended)
        return;
    game.ports.help.showHelp(game.form.helpFile, kHelpContext);
}

}  // namespace rukimo
