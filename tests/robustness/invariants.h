#pragma once

#include <optional>
#include <string>

#include "robustness/session.h"
#include "support/board_invariants.h"

namespace rukimo::robustness {

// The first rule that the window's state breaks for the phase the session
// expects, as "rule: details"; nothing when all hold.
std::optional<std::string> brokenInvariant(const Session& session);

}  // namespace rukimo::robustness
