/*
 * Turns clock readings and a self-advancing state into uniform doubles, and those into whole
 * numbers below a bound.
 */
#include "core/random.h"

#include <chrono>

namespace rukimo {

// n must be at least 1; for n = 0 the clamp returns -1.
int r(RandomSource& source, int n)
{
    const int draw = static_cast<int>(static_cast<double>(n) * source.uniform());
    // A source at the very edge of [0, 1) must still never yield n.
    return draw < n ? draw : n - 1;
}

std::uint64_t mix64(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

double unitInterval(std::uint64_t bits)
{
    // The shift leaves 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53.
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

std::uint64_t systemNanoseconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

double ClockRandom::uniform()
{
    state_ += 0x9e3779b97f4a7c15ULL;
    return unitInterval(mix64(state_ ^ mix64(clock_())));
}

}  // namespace rukimo
