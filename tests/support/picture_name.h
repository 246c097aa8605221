#pragma once
// What the board calls a picture for assistive technology: its subject's
// name and "の絵".

#include <QString>

#include "core/messages.h"
#include "support/text.h"

namespace rukimo::testing {

inline QString pictureName(int picture)
{
    return text(kNames[static_cast<std::size_t>(picture)]) + QStringLiteral("の絵");
}

}  // namespace rukimo::testing
