#pragma once

#include <cstdint>

#include "core/ports.h"

namespace rukimo {

// r(n): the integer part of n times a uniform draw, so 0 to n - 1.
int r(RandomSource& source, int n);

// Real runs: every draw mixes the clock's nanoseconds into a small generator
// whose state also advances by itself, so draws made faster than the clock
// ticks still differ.
class ClockRandom final : public RandomSource {
public:
    double uniform() override;
private:
    std::uint64_t state_ = 0;
};

// The 64-bit finaliser of SplitMix64: a fast, well-spread bit mixer.
std::uint64_t mix64(std::uint64_t x);

// The top 53 bits of a 64-bit word as a number in [0, 1).
double unitInterval(std::uint64_t bits);

}  // namespace rukimo
