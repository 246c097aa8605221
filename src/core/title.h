#pragma once

#include <string>

#include "core/game.h"

namespace rukimo {

inline constexpr const char* kHelpFileName = "Rukimo.html";

// The window's load: notes the program directory (native file-name bytes)
// and the place of record.dat, hides the board and starts the title.
void form1Load(Game& game, const std::string& programDir, const RecordPlace& record);

// The title branch of a tick: four lines, the banner, then the title end.
void titleTick(Game& game);

}  // namespace rukimo
