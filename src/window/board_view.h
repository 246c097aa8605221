#pragma once
// The client area: paints the model's controls in stacking order over the
// background drawing, and turns presses and releases into pick-ups and drops.

#include <QPixmap>
#include <QWidget>
#include <array>
#include <optional>

#include "core/game.h"

namespace rukimo {

class BoardView final : public QWidget {
    Q_OBJECT
public:
    BoardView(Game& game, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    bool dragging() const { return dragPanel_.has_value(); }
    QRect outline() const { return outline_; }
    // Ends a drag that lost the mouse as a drop elsewhere.
    void cancelDrag();

signals:
    // The model changed in a handler run from here.
    void modelChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void paintControl(QPainter& painter, const Control& control, bool sharp) const;
    void moveOutline(const QPoint& pointer);
    void endDrag();

    Game& game_;
    // Artwork is decoded on first use, so the first frame waits for none of
    // it, and only in the set the screen needs: its own size, or twice it
    // where the pixel ratio is above 1.
    const QPixmap& artwork(int index, bool sharp) const;

    static constexpr int kBanner = kPictures;
    mutable std::array<QPixmap, kPictures + 1> artwork_;
    mutable std::array<QPixmap, kPictures + 1> sharpArtwork_;
    std::optional<int> dragPanel_;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    QPoint grabOffset_;
    QRect outline_;
};

}  // namespace rukimo
