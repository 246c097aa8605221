/*
 * Picks a place from two snapshots of the buttons alone, touching no widget, so the caller moves
 * the focus itself.
 */
#include "window/focus_target.h"

#include <cstddef>

namespace rukimo {

int focusTarget(int focused, const ButtonStates& wasPressable, const ButtonStates& pressableNow)
{
    constexpr int count = static_cast<int>(ButtonStates{}.size());
    if (focused >= 0) {
        // Step 0 tests the focused button, which keeps the focus while pressable; from 2 the order
        // is 2, 0, 1.
        for (int step = 0; step < count; ++step) {
            const int i = (focused + step) % count;
            if (pressableNow[static_cast<std::size_t>(i)])
                return i;
        }
        return -1;
    }
    for (std::size_t i = 0; i < pressableNow.size(); ++i) {
        if (pressableNow[i] && !wasPressable[i])
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace rukimo
