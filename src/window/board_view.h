#pragma once
// The client area: paints the model's controls in stacking order over the
// background drawing, and hands presses, releases and keys to the rules,
// drawing only the outline of a held panel, the veil over a panel the keys
// hold and the keyboard's focus frame itself. It is in the focus chain while
// memorising and in the drag phase, and takes the focus in the drag phase
// when no button can.

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "core/game.h"
#include "window/board_picture.h"

namespace rukimo {

// Runs one handler of the rules the way the window runs all of them.
using HandlerRunner = std::function<void(const std::function<void(Game&)>&)>;

class BoardView final : public QWidget {
    Q_OBJECT
public:
    BoardView(const Game& game, HandlerRunner run, QWidget* parent = nullptr);

    const Game& game() const { return game_; }
    QSize sizeHint() const override;
    bool dragging() const { return outline_.has_value(); }
    QRect outline() const { return outline_.value_or(QRect()); }
    // Ends a drag that lost the mouse as a drop elsewhere.
    void cancelDrag();
    // Repaints where the model's drawing changed since the last call: a
    // handler that changed nothing drawn paints nothing.
    void showChanges();
    // Takes part in the focus chain while the keys reach places on the board
    // (memorising and the drag phase), and takes the focus in the drag phase
    // when no enabled button has it; while memorising, Challenge keeps it.
    void followPhase();
    // The focus frame shows: the board has the focus and the keyboard was
    // used last (a mouse player sees none), or the keys hold a panel.
    bool focusFrameShown() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintControl(QPainter& painter, const Control& control, bool sharp) const;
    void paintFocus(QPainter& painter) const;
    void paintKeyHeld(QPainter& painter) const;
    void moveOutline(const QPoint& pointer);
    void endDrag();
    void touchCancelled(const QObject* watched);

    const Game& game_;
    HandlerRunner run_;
    // Artwork is decoded on first use, so the first frame waits for none of
    // it, and only in the set the screen needs: its own size, or twice it
    // where the pixel ratio is above 1.
    const QPixmap& artwork(int index, bool sharp) const;

    static constexpr int kBanner = kPictures;
    mutable std::array<QPixmap, kPictures + 1> artwork_;
    mutable std::array<QPixmap, kPictures + 1> sharpArtwork_;
    std::optional<BoardPicture> drawn_;  // the model as the last showChanges() found it
    std::optional<QRect> outline_;       // shown while a drag is held
    Qt::MouseButton dragButton_ = Qt::NoButton;
    QPoint grabOffset_;
    bool keyboardUsedLast_ = false;  // of the application's inputs, a key came last
};

}  // namespace rukimo
