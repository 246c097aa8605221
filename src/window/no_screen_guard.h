#pragma once
// Qt aborts the process when its platform cannot reach a screen. While the
// application object is being made, this guard turns that abort into the
// one line a player can read and exit status 1. It asks Qt itself instead
// of connecting to the display beforehand: an extra connection would cost
// the start, and Qt alone knows every platform and fallback it tries.

#include <QString>
#include <QStringList>

namespace rukimo {

class NoScreenGuard {
public:
    // Holds Qt's messages from here on.
    NoScreenGuard();
    // Hands the held messages on to the usual output.
    ~NoScreenGuard();
    NoScreenGuard(const NoScreenGuard&) = delete;
    NoScreenGuard& operator=(const NoScreenGuard&) = delete;
};

// The line said when no screen can be reached: from Qt's own messages on
// the way, each platform it tried and what it could not reach there (the X
// or Wayland display, or a plugin that is not installed).
QString noScreenMessage(const QStringList& qtMessages);

}  // namespace rukimo
