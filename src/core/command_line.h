#pragma once
// The game takes no arguments of its own but the two every program answers:
// --help and --version print their text and end the program. Anything
// else is left to Qt or ignored.

#include <string>

namespace rukimo {

enum class CommandLineRequest { Play, Help, Version };

CommandLineRequest commandLineRequest(int argc, const char* const argv[]);

// The short usage, in Japanese, ending in a newline.
std::string usageText();

// "rukimo" and the version, ending in a newline.
std::string versionText();

}  // namespace rukimo
