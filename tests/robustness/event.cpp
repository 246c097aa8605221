/*
 * Writes events and run setups as short text, one code per event, so that a failing run can be
 * printed on a line. The list form joins the single-event codes.
 */
#include "robustness/event.h"

namespace rukimo::robustness {

std::string describe(const Event& e)
{
    switch (e.kind) {
    case EventKind::Tick: return "t";
    case EventKind::ClickStart: return "s";
    case EventKind::ClickCharenge: return "c";
    case EventKind::ClickKaito: return "k";
    case EventKind::LoseGrab: return "g";
    case EventKind::Help: return "h";
    // The letters follow the order of BoardKey and are indexed by its value, so a change to the
    // enum needs the same change here.
    case EventKind::Key: return std::string("b") + "LRUDSE"[static_cast<std::size_t>(e.key)];
    case EventKind::Press: return "p" + std::to_string(e.x) + "," + std::to_string(e.y);
    case EventKind::Drop: return "d" + std::to_string(e.x) + "," + std::to_string(e.y);
    case EventKind::Close: {
        const char answer = e.answer == SaveAnswer::Yes ? 'Y' : e.answer == SaveAnswer::No ? 'N' : 'C';
        // A Yes with a failing write and two ticks gives "xY!2".
        return std::string("x") + answer + (e.writeFails ? "!" : "") + std::to_string(e.ticksInBox);
    }
    }
    return "?";
}

std::string describe(const std::vector<Event>& events)
{
    std::string text;
    for (const Event& e : events) {
        if (!text.empty())
            text += ' ';
        text += describe(e);
    }
    return text;
}

std::string describe(const Setup& s)
{
    return "stored=" + (s.stored ? std::to_string(*s.stored) : std::string("none")) +
           " resume=" + (s.resume ? "yes" : "no") + " draws=" + std::to_string(s.drawSeed) +
           " ppc=" + std::to_string(s.pixelsPerCodePoint);
}

}  // namespace rukimo::robustness
