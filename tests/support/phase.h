#pragma once
// The phases the game moves through, as the tests name them, and a game on
// fakes brought into one of them.

#include <QMetaType>
#include <string>

#include "support/fake_platform.h"

namespace rukimo::testing {

enum class Phase { Title, Beginner, Memorise, Drag, Result, Ended };

std::string phaseName(Phase phase);

// Brings a fresh game to the phase: half-way through the title, at the
// beginner board, two seconds into memorising a board of `level`, that
// board after the challenge, or after an answer that placed every picture
// right. False when the game did not get there (the end cannot be reached).
[[nodiscard]] bool reach(TestGame& t, Phase phase, Int16 level);

}  // namespace rukimo::testing

// For the phase as a column of a test's table.
Q_DECLARE_METATYPE(rukimo::testing::Phase)
