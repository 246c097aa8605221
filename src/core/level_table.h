#pragma once

#include <optional>
#include <string_view>

#include "core/form.h"

namespace rukimo {

struct LevelRow {
    Int16 lastCell;
    int memoriseSeconds;
    std::string_view name;
    std::string_view nextName;  // empty for the last level
};

inline constexpr Int16 kFirstLevel = 1;
inline constexpr Int16 kLastLevel = 4;

// A level worth storing for the next start: any past the first. Closing
// offers to store it; the title end offers to resume it.
constexpr bool worthSaving(Int16 level)
{
    return level > kFirstLevel;
}

// The row of a level 1 to 4; nothing for any other value.
std::optional<LevelRow> LevelTable(Int16 level);

}  // namespace rukimo
