#pragma once

#include <QColor>
#include <QSize>

#include <array>

namespace rukimo {

// One of the twelve pictures: the emoji it shows, its canvas at 1x and its
// ground (alpha 0 for a transparent one).
struct PictureEntry {
    char32_t emoji;
    QSize canvas;
    QColor ground;
};

inline constexpr int kPictureCount = 12;

const std::array<PictureEntry, kPictureCount>& pictureList();

}  // namespace rukimo
