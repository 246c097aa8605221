// libFuzzer target: the input bytes make the choices of the random-play
// generator (start, events, points), and every rule of the window model is
// checked after every event. A broken rule prints the shrunk sequence and
// aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "robustness/chooser.h"
#include "robustness/event_generator.h"
#include "robustness/reproducer.h"
#include "robustness/session.h"

using namespace rukimo::robustness;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteChooser chooser({data, size});
    const Setup setup = chooseSetup(chooser);
    EventGenerator generator(chooser);
    Session session(setup);
    std::vector<Event> events;
    while (!session.ended() && session.violation().empty()) {
        const auto event = generator.next(session);
        if (!event)
            break;
        events.push_back(*event);
        session.deliver(*event);
    }
    if (!session.violation().empty()) {
        std::fprintf(stderr, "%s\n", report("fuzz input", setup, shrink(setup, events)).c_str());
        std::abort();
    }
    return 0;
}
