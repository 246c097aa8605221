#include "window/held_keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace rukimo {

namespace {

bool actsOnce(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

}  // namespace

HeldKeys::HeldKeys(QObject* parent)
    : QObject(parent), pairsRepeats_(QGuiApplication::platformName() == QLatin1String("xcb"))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool HeldKeys::isRepeat(const QKeyEvent& press, const KeyState& state) const
{
    // A copy posted again (as the accessibility bridge does with every key
    // it has shown a screen reader first) may come while the key is down.
    if (press.isAutoRepeat() || (press.spontaneous() && state.down))
        return true;
    return pairsRepeats_ && press.timestamp() != 0 && press.timestamp() == state.releasedAt;
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Once the keys go elsewhere, a release may never come back here.
    if (event->type() == QEvent::ApplicationDeactivate) {
        keys_.clear();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!actsOnce(key.key()))
        return false;
    // A key from the display server reaches its window first, and only then
    // the focused widget: it is judged once, at the window. An event sent to
    // a widget directly says by its mark alone whether it repeats.
    if (!watched->isWindowType())
        return event->type() == QEvent::KeyPress && key.isAutoRepeat();
    KeyState& state = keys_[key.key()];
    if (event->type() == QEvent::KeyRelease) {
        if (key.spontaneous())
            state.down = false;
        state.releasedAt = key.timestamp();
        return false;
    }
    const bool repeat = isRepeat(key, state);
    if (key.spontaneous())
        state.down = true;
    return repeat;
}

}  // namespace rukimo
