#pragma once
// How the player asked for the game to be played, given once at start-up.

namespace rukimo {

struct PlaySettings {
    // Off under --no-time-limit: memorising then ends only by Challenge,
    // for players who read the names by ear or need longer.
    bool memoriseTimeLimit = true;
};

}  // namespace rukimo
