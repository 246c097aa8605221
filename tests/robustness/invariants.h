#pragma once

#include <optional>
#include <string>

#include "robustness/session.h"

namespace rukimo::robustness {

std::string phaseName(Phase phase);

// The first rule that the window's state breaks for the phase the session
// expects, as "rule: details"; nothing when all hold.
std::optional<std::string> brokenInvariant(const Session& session);

// Every picture in play lies on the slot above its own name.
bool everyPanelCorrect(const Form& form);

// Shown panels lying exactly on a shown answer slot.
int panelsOnSlots(const Form& form);

}  // namespace rukimo::robustness
