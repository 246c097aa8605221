#pragma once
// Where a control of the model stands on the board, as a Qt rectangle.

#include <QRect>

#include "core/form.h"

namespace rukimo::testing {

inline QRect rectOf(const Control& c)
{
    return {static_cast<int>(c.left), static_cast<int>(c.top), c.width, c.height};
}

}  // namespace rukimo::testing
