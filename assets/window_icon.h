#pragma once

#include <QImage>

namespace rukimo {

// The window icon at `size` × `size`, laid out for that size rather than
// scaled from another.
QImage drawWindowIcon(int size);

}  // namespace rukimo
