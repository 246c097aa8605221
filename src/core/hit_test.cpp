/*
 * Walks the controls from the top down and returns the first shown one containing the point.
 */
#include "core/hit_test.h"

namespace rukimo {

ControlId hitTest(const Form& form, float x, float y)
{
    for (const ControlId id : stackingTopToBottom()) {
        const Control& c = control(form, id);
        if (c.shown && c.contains(x, y))
            return id;
    }
    // The default id has the role WindowBackground, for which control() throws, so callers must
    // check the role before looking it up.
    return {};
}

}  // namespace rukimo
