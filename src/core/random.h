#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "core/ports.h"

namespace rukimo {

// r(n): the integer part of n times a uniform draw, so 0 to n - 1.
int r(RandomSource& source, int n);

// The system clock's reading in nanoseconds.
std::uint64_t systemNanoseconds();

// Real runs: every draw mixes the clock's nanoseconds into a small generator
// whose state also advances by itself, so draws made faster than the clock
// ticks still differ. Tests hand in a clock of their own.
class ClockRandom final : public RandomSource {
public:
    using Clock = std::function<std::uint64_t()>;
    explicit ClockRandom(Clock clock = systemNanoseconds) : clock_(std::move(clock)) {}
    double uniform() override;
private:
    Clock clock_;
    std::uint64_t state_ = 0;
};

// The 64-bit finaliser of SplitMix64: a fast, well-spread bit mixer.
std::uint64_t mix64(std::uint64_t x);

// The top 53 bits of a 64-bit word as a number in [0, 1).
double unitInterval(std::uint64_t bits);

}  // namespace rukimo
