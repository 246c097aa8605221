/*
 * Plays through the window with synthetic mouse and key events, reading positions and captions
 * from the game's model. memorise must run while the names stand under the panels, because
 * placeAll and placeWithCorrect work from the names it stored. Both list every move first, then
 * rearrange the targets, then drag.
 */
#include "support/player.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "support/board_reading.h"
#include "support/control_rect.h"
#include "window/board_view.h"

namespace rukimo::testing {

void Player::tick(int count)
{
    for (int i = 0; i < count; ++i)
        window_.deliverTick();
}

void Player::press(Role button)
{
    QPushButton* b = window_.button(button);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

void Player::key(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    // Without a focused widget the key goes to the active window, and without that to the game
    // window.
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        target = &window_;
    QTest::keyClick(target, key);
}

void Player::memorise()
{
    // Names from an earlier board would otherwise remain for panels no longer in play.
    memorised_.clear();
    const Controls& c = window_.game().form.controls;
    for (int i = 0; i < kPictures; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (c.img1[u].shown && c.lbl1[u].shown)
            memorised_[i] = c.lbl1[u].caption;
    }
}

void Player::drag(int panel, QPoint release, Qt::MouseButton button)
{
    QWidget* board = window_.board();
    const QPoint from = centreOfPanel(panel);
    QTest::mousePress(board, button, {}, from);
    // The stop half-way gives the board a move between the two points before the one at the
    // release.
    QTest::mouseMove(board, (from + release) / 2);
    QTest::mouseMove(board, release);
    QTest::mouseRelease(board, button, {}, release);
}

int Player::slotAboveName(const std::string& name) const
{
    return testing::slotAboveName(window_.game().form.controls, name);
}

void Player::placeAll(bool wrongOnPurpose)
{
    std::vector<std::pair<int, int>> moves;
    for (const auto& [panel, name] : memorised_)
        moves.emplace_back(panel, slotAboveName(name));
    // The map is ordered by panel number, so the two lowest-numbered panels trade targets.
    if (wrongOnPurpose && moves.size() >= 2)
        std::swap(moves[0].second, moves[1].second);
    for (const auto& [panel, slot] : moves)
        drag(panel, centreOfSlot(slot));
}

void Player::placeWithCorrect(int correct)
{
    std::vector<std::pair<int, int>> moves;
    for (const auto& [panel, name] : memorised_)
        moves.emplace_back(panel, slotAboveName(name));
    // Each swap passes the first wrong panel's slot one place on. With correct = 1 and slots a b c
    // d, the order becomes a c b d, then a c d b: the first still fits and the other three all
    // miss. When correct equals the number of moves, nothing is swapped.
    for (auto i = static_cast<std::size_t>(correct); i + 1 < moves.size(); ++i)
        std::swap(moves[i].second, moves[i + 1].second);
    for (const auto& [panel, slot] : moves)
        drag(panel, centreOfSlot(slot));
}

QPoint Player::centreOfSlot(int slot) const
{
    return rectOf(window_.game().form.controls.img2[static_cast<std::size_t>(slot)]).center();
}

QPoint Player::centreOfPanel(int panel) const
{
    return rectOf(window_.game().form.controls.img1[static_cast<std::size_t>(panel)]).center();
}

}  // namespace rukimo::testing
