/*
 * Passes the saved level between the game and the progress port, checking first that the place is
 * usable so that the port is not called otherwise.
 */
#include "core/progress.h"

#include "core/record_place_text.h"
#include "core/save_failure_text.h"

namespace rukimo {

ReadResult ReadProgress(Game& game)
{
    const RecordPlace& place = game.form.record;
    if (!place.usable())
        return {};
    return game.ports.progress.read(place.path);
}

std::string WriteProgress(Game& game)
{
    const RecordPlace& place = game.form.record;
    if (!place.usable())
        return placeProblemReason(place);
    return writeFailureReason(game.ports.progress.write(place.path, game.form.state.savedLevel));
}

}  // namespace rukimo
