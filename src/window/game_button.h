#pragma once

#include <QPushButton>

namespace rukimo {

// A push button that Enter presses as well as Space, as the game's buttons
// are pressed by the keyboard like by the mouse.
class GameButton final : public QPushButton {
public:
    using QPushButton::QPushButton;
protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace rukimo
