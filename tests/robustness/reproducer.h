#pragma once
// Turning a failing run into the shortest sequence that still fails.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "robustness/event.h"

namespace rukimo::robustness {

struct Failure {
    std::size_t events = 0;  // events up to and including the one after which the rule broke
    std::string rule;        // "rule: details"
};

// Plays the events on a fresh start; the first broken rule, if any.
std::optional<Failure> replay(const Setup& setup, const std::vector<Event>& events);

// Drops events, in ever smaller runs, for as long as the same rule still breaks.
std::vector<Event> shrink(const Setup& setup, std::vector<Event> failing);

// What to print: the origin, the rule, the setup and the events.
std::string report(const std::string& origin, const Setup& setup, const std::vector<Event>& events);

}  // namespace rukimo::robustness
