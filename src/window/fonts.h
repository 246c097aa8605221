#pragma once

#include <QFont>

#include "core/form.h"

namespace rukimo {

// The family every control asks for; where it is missing, Japanese faces
// drawn to the same metrics stand in.
inline constexpr const char* kControlFamily = "ＭＳ Ｐゴシック";

void installFontSubstitutions();
QFont qtFont(const FontSpec& wanted);

}  // namespace rukimo
