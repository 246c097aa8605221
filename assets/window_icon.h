#pragma once

#include <QImage>

namespace rukimo {

// The window icon at `size` × `size`, laid out for that size rather than
// scaled from another: below 32 pixels it shows the first letter alone.
QImage drawWindowIcon(int size);

// The same icon as an SVG document, for desktops that scale it: the
// lettering is the brush face's own outlines, so it needs no font.
QByteArray windowIconSvg();

}  // namespace rukimo
