#pragma once
// Where a control of the model stands on the board, as a Qt rectangle,
// and its centre.

#include <QRect>
#include <QRectF>

#include "core/form.h"

namespace rukimo::testing {

inline QRect rectOf(const Control& c)
{
    return {static_cast<int>(c.left), static_cast<int>(c.top), c.width, c.height};
}

inline QPointF centreOf(const Control& c)
{
    return QRectF(rectOf(c)).center();
}

}  // namespace rukimo::testing
