/*
 * Looks up a level's row by position, so the rows must stay in level order: level 3 reads rows[2].
 */
#include "core/level_table.h"

#include <array>

namespace rukimo {

std::optional<LevelRow> LevelTable(Int16 level)
{
    static constexpr std::array<LevelRow, 4> rows{{
        {2, 5, "初級", "中級"},
        {5, 20, "中級", "上級"},
        {8, 30, "上級", "最上級"},
        {11, 45, "最上級", ""},
    }};
    // Checked before the subtraction, since level 0 would otherwise become a huge index.
    if (level < kFirstLevel || level > kLastLevel)
        return std::nullopt;
    return rows[static_cast<std::size_t>(level - 1)];
}

}  // namespace rukimo
