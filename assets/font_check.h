#pragma once

#include <QFont>
#include <QString>

namespace rukimo {

// A font of exactly this family at this pixel size, with no fallback to
// other faces. Throws std::runtime_error when the family is not installed
// or lacks a glyph for any character of `text`, so the build stops instead
// of baking a substitute face or a missing-glyph box into the artwork.
QFont requireFont(const QString& family, int pixelSize, const QString& text);

}  // namespace rukimo
