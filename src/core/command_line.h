#pragma once
// The game's own arguments: --help and --version print their text and end
// the program; --no-time-limit lifts the memorise time. Anything else is
// left to Qt or ignored.

#include <string>

#include "core/play_settings.h"

namespace rukimo {

enum class CommandLineRequest { Play, Help, Version };

struct CommandLine {
    CommandLineRequest request = CommandLineRequest::Play;
    PlaySettings settings;  // how to play, when request is Play
};

CommandLine readCommandLine(int argc, const char* const argv[]);

// The short usage, in Japanese, ending in a newline.
std::string usageText();

// "rukimo" and the version, ending in a newline.
std::string versionText();

}  // namespace rukimo
