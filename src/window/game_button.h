#pragma once

#include <QPushButton>

namespace rukimo {

// A push button that Enter presses as well as Space, as the game's buttons
// are pressed by the keyboard like by the mouse. It draws its own caption:
// on one line, narrowed where our face is a little too wide, and when the
// button is disabled greyed and engraved, so that it stays readable on the
// red and the blue face alike.
class GameButton final : public QPushButton {
public:
    using QPushButton::QPushButton;
protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace rukimo
