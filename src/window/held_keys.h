#pragma once
// A held Return, Enter or Space acts once: a press of one of them while it
// is still down is dropped before any widget sees it, so that its repeats
// neither press the button that takes the focus next nor take and drop a
// panel again and again. Other keys repeat as usual (the arrows move far).
//
// Platforms tell a repeat differently. Most mark it auto-repeated. X sends a
// held key's repeats as release and press pairs, each press carrying the
// time of the release just before it, and Qt marks only some of them: there
// the times tell.

#include <QObject>
#include <map>

class QKeyEvent;

namespace rukimo {

class HeldKeys final : public QObject {
public:
    // Watches every key of the application while it lives.
    explicit HeldKeys(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct KeyState {
        bool down = false;
        unsigned long releasedAt = 0;
    };
    bool isRepeat(const QKeyEvent& press, const KeyState& state) const;

    const bool pairsRepeats_;  // the display server sends repeats as release and press pairs
    std::map<int, KeyState> keys_;
};

}  // namespace rukimo
