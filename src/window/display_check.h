#pragma once
// Whether the Qt platform the game would start on can reach a screen. Qt
// aborts the process when it cannot, so this is asked before the
// application object exists.

#include <optional>
#include <string>

namespace rukimo {

// Nothing when a screen is reachable; otherwise the one line to tell the
// player, naming DISPLAY. argv as main received it (for "-platform NAME").
std::optional<std::string> unreachableDisplayMessage(int argc, char** argv);

}  // namespace rukimo
