#pragma once
// The Japanese messages for a progress file that could not be written.

#include <string>

#include "core/progress_port.h"

namespace rukimo {

// Why a write failed, in words for the player.
std::string writeFailureReason(const WriteResult& result);

// Game clear could not store its 0, for the reason given.
std::string progressNotUpdatedText(const std::string& path, const std::string& reason);

// Closing with Yes could not store the level, for the reason given.
std::string gameNotSavedText(const std::string& path, const std::string& reason);

}  // namespace rukimo
