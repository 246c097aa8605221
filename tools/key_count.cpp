// How many keys a whole board takes by keys alone, level by level, on a
// fixed run of dealt boards. The player knows every pair. From the focus
// the drag phase starts with, it carries the pictures one at a time: the
// fewest keys to the picture, Space, the fewest keys to its slot, Space;
// it takes next the picture that costs least from where the focus stands
// (the earlier picture of equals). The fewest keys between two places come
// from a breadth-first search over the keys the board maps, each applied
// by the rules themselves to a copy of the game, so the count follows
// whatever the rules do with the focus after a drop.

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "core/board_relations.h"
#include "core/handlers.h"
#include "core/keyboard_placement.h"
#include "core/level_table.h"
#include "support/board_reading.h"
#include "support/fake_platform.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

using Key = void (*)(Game&);

// The keys on the board that move the focus and nothing else.
const std::vector<Key> kMovingKeys = {
    [](Game& game) { moveBoardFocus(game, Direction::Left); },
    [](Game& game) { moveBoardFocus(game, Direction::Right); },
    [](Game& game) { moveBoardFocus(game, Direction::Up); },
    [](Game& game) { moveBoardFocus(game, Direction::Down); },
    [](Game& game) { moveBoardFocusToEnd(game, Direction::Up); },
    [](Game& game) { moveBoardFocusToEnd(game, Direction::Down); },
    focusFirstAtHome,
    focusFirstEmptySlot,
};

void focusOn(Game& game, ControlId place)
{
    game.boardFocus = BoardFocus{place, game.boardNumber};
}

// The fewest moving keys that bring the focus from one place to another.
std::optional<int> keysBetween(const Game& game, ControlId from, ControlId to)
{
    std::vector<std::pair<ControlId, int>> seen{{from, 0}};
    std::deque<std::pair<ControlId, int>> queue{{from, 0}};
    while (!queue.empty()) {
        const auto [at, keys] = queue.front();
        queue.pop_front();
        if (at == to)
            return keys;
        for (const Key key : kMovingKeys) {
            Game probe = game;
            focusOn(probe, at);
            key(probe);
            const ControlId next = *focusedPlace(probe);
            bool known = false;
            for (const auto& s : seen)
                known = known || s.first == next;
            if (!known) {
                seen.emplace_back(next, keys + 1);
                queue.emplace_back(next, keys + 1);
            }
        }
    }
    return std::nullopt;
}

// The keys the player presses to place the whole board; nothing where a
// place cannot be reached.
std::optional<int> keysForBoard(Game game)
{
    std::vector<std::pair<int, int>> left = scoringDrops(game);
    int total = 0;
    while (!left.empty()) {
        const ControlId at = *focusedPlace(game);
        std::size_t best = 0;
        int bestKeys = -1;
        for (std::size_t i = 0; i < left.size(); ++i) {
            const auto toPanel = keysBetween(game, at, {Role::Img1, left[i].first});
            const auto toSlot = keysBetween(game, {Role::Img1, left[i].first}, {Role::Img2, left[i].second});
            if (!toPanel || !toSlot)
                return std::nullopt;
            if (bestKeys < 0 || *toPanel + *toSlot < bestKeys) {
                best = i;
                bestKeys = *toPanel + *toSlot;
            }
        }
        const auto [panel, slot] = left[best];
        focusOn(game, {Role::Img1, panel});
        takeOrDropAtFocus(game);
        focusOn(game, {Role::Img2, slot});
        takeOrDropAtFocus(game);
        if (slotUnderPanel(game.form, panel) != slot)
            return std::nullopt;
        total += bestKeys + 2;
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return total;
}

}  // namespace

int main()
{
    constexpr int kBoards = 50;
    std::printf("| level | pictures | boards | keys, mean | fewest | most |\n|---|---|---|---|---|---|\n");
    for (Int16 level = 1; level <= kLastLevel; ++level) {
        // One game a level: its boards come one after another from the same
        // seeded draws, whatever the keys do, since they draw nothing.
        TestGame t;
        int sum = 0;
        int fewest = 0;
        int most = 0;
        for (int board = 0; board < kBoards; ++board) {
            startLevel(t, level);
            cmndCharengeClick(t.game);
            const std::optional<int> keys = keysForBoard(t.game);
            if (!keys) {
                std::fprintf(stderr, "level %d, board %d: a place could not be reached\n", level, board + 1);
                return 1;
            }
            sum += *keys;
            fewest = board == 0 ? *keys : std::min(fewest, *keys);
            most = std::max(most, *keys);
        }
        std::printf("| %s | %d | %d | %.1f | %d | %d |\n", LevelTable(level)->name.data(), t.state().lastCell + 1,
                    kBoards, static_cast<double>(sum) / kBoards, fewest, most);
    }
    return 0;
}
