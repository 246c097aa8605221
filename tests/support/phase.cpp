/*
 * Drives a game on fakes forward with ticks and button handlers, then checks a flag of the state
 * or a control to tell whether it arrived. The later phases each deal their own board through
 * startLevel and build on the same steps: deal, challenge, place, answer. The level plays no part
 * in the title and beginner cases.
 */
#include "support/phase.h"

#include "core/handlers.h"
#include "support/board_reading.h"

namespace rukimo::testing {

std::string phaseName(Phase phase)
{
    switch (phase) {
    case Phase::Title: return "title";
    case Phase::Beginner: return "beginner board";
    case Phase::Memorise: return "memorise";
    case Phase::Drag: return "drag";
    case Phase::Result: return "result";
    case Phase::Ended: return "ended";
    }
    return "unknown";
}

bool reach(TestGame& t, Phase phase, Int16 level)
{
    switch (phase) {
    case Phase::Title: t.ticks(3); return t.state().inTitle;
    case Phase::Beginner: t.finishTitle(); return !t.state().inTitle && t.controls().cmndStart.enabled;
    case Phase::Memorise:
        startLevel(t, level);
        t.ticks(2);
        return t.controls().cmndCharenge.enabled;
    case Phase::Drag:
        startLevel(t, level);
        cmndCharengeClick(t.game);
        return t.state().dragEnabled;
    case Phase::Result:
        startLevel(t, level);
        cmndCharengeClick(t.game);
        // The order matters: the answer button is looked at only after every panel has been
        // dropped.
        if (!placePanels(t.game, scoringDrops(t.game)) || !t.controls().cmndKaito.enabled)
            return false;
        cmndKaitoClick(t.game);
        return t.controls().cmndStart.enabled;
    case Phase::Ended: return false;
    }
    return false;
}

}  // namespace rukimo::testing
