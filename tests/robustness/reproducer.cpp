/*
 * Replays recorded events and cuts a failing list down while the same rule keeps breaking. Each
 * replay builds a new Session from the setup, so no state carries over between attempts. shrink
 * uses replay to judge each shorter candidate, and report replays the final list so that the
 * printed rule belongs to it.
 */
#include "robustness/reproducer.h"

#include <algorithm>

#include "robustness/session.h"

namespace rukimo::robustness {

namespace {

std::string ruleName(const std::string& rule)
{
    return rule.substr(0, rule.find(':'));
}

}  // namespace

std::optional<Failure> replay(const Setup& setup, const std::vector<Event>& events)
{
    Session session(setup);
    // A rule broken at start-up needs no events at all, hence the count 0.
    if (!session.violation().empty())
        return Failure{0, session.violation()};
    for (std::size_t n = 0; n < events.size() && !session.ended(); ++n) {
        session.deliver(events[n]);
        if (!session.violation().empty())
            return Failure{n + 1, session.violation()};
    }
    return std::nullopt;
}

std::vector<Event> shrink(const Setup& setup, std::vector<Event> failing)
{
    const auto first = replay(setup, failing);
    if (!first)
        return failing;
    const std::string wanted = ruleName(first->rule);
    failing.resize(first->events);

    // Ten events are tried in runs of 5, 2 and 1; a single event gives 0 and is left alone.
    for (std::size_t run = failing.size() / 2; run >= 1; run /= 2) {
        bool dropped = true;
        // Repeats the same run length, because one removal can make an earlier run removable.
        while (dropped) {
            dropped = false;
            for (std::size_t start = 0; start < failing.size();) {
                std::vector<Event> candidate(failing.begin(), failing.begin() + static_cast<std::ptrdiff_t>(start));
                const std::size_t end = std::min(start + run, failing.size());
                candidate.insert(candidate.end(), failing.begin() + static_cast<std::ptrdiff_t>(end), failing.end());
                const auto still = replay(setup, candidate);
                if (still && ruleName(still->rule) == wanted) {
                    // start stays put here, since the following events have moved into the gap.
                    candidate.resize(still->events);
                    failing = std::move(candidate);
                    dropped = true;
                } else {
                    start += run;
                }
            }
        }
    }
    return failing;
}

std::string report(const std::string& origin, const Setup& setup, const std::vector<Event>& events)
{
    const auto failure = replay(setup, events);
    std::string text = origin + "\n  broken: " + (failure ? failure->rule : std::string("nothing (does not fail)"));
    text += "\n  setup:  " + describe(setup);
    text += "\n  events (" + std::to_string(events.size()) + "): " + describe(events);
    text += "\n  key: t tick, s/c/k Start/Challenge/Answer, p press at x,y, d drop at x,y, g lost grab, h help,"
            " x close with answer Y/N/C (! write fails) and ticks due in the box,"
            " b a key on the board: arrow L/R/U/D, S Space, E Escape";
    return text;
}

}  // namespace rukimo::robustness
