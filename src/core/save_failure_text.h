#pragma once
// The Japanese messages for a progress file that could not be written.

#include <string>

#include "core/progress_port.h"

namespace rukimo {

// Why a write failed, in words for the player.
std::string writeFailureReason(const WriteResult& result);

// A file name for a message: valid UTF-8 is kept, every other byte is shown
// escaped as \xHH, never dropped.
std::string displayText(const std::string& bytes);

// Game clear could not store its 0, for the reason given.
std::string progressNotUpdatedText(const std::string& path, const std::string& reason);

// Closing with Yes could not store the level, for the reason given.
std::string gameNotSavedText(const std::string& path, const std::string& reason);

}  // namespace rukimo
