#pragma once

#include <QImage>

#include "assets/picture_list.h"

namespace rukimo {

// The size the game stretches every picture to, whatever its canvas.
inline constexpr int kFrameWidth = 73;
inline constexpr int kFrameHeight = 57;

// The picture drawn at `scale` times its canvas size. The emoji is squeezed
// by the inverse of the canvas-to-frame stretch, so once the game stretches
// the canvas into the frame the subject keeps its natural shape.
QImage drawEmojiPicture(const PictureEntry& entry, int scale);

}  // namespace rukimo
