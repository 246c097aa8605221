#pragma once
// File names in the texts the player reads: the help window's and the
// messages about record.dat.

#include <string>

namespace rukimo {

// Native bytes of a file name as text: valid UTF-8 is kept, every other
// byte is shown escaped as \xHH, never dropped.
std::string displayText(const std::string& bytes);

}  // namespace rukimo
