#pragma once

#include <QImage>

namespace rukimo {

inline constexpr int kBannerWidth = 170;
inline constexpr int kBannerHeight = 33;

// The credit banner, opaque, drawn afresh at `scale` times its size.
QImage drawCreditBanner(int scale);

}  // namespace rukimo
