#pragma once
// Why there is no place for record.dat, in words for the player.

#include <string>

#include "core/record_place.h"

namespace rukimo {

// Empty for a usable place.
std::string placeProblemReason(const RecordPlace& place);

}  // namespace rukimo
