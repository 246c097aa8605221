#pragma once
// A scripted player for the real window: it looks only at what a player
// sees (the names under the panels while memorising, the names under the
// slots afterwards) and acts with real mouse events and button presses.

#include <QPoint>
#include <map>
#include <string>

#include "window/game_window.h"

namespace rukimo::testing {

class Player {
public:
    explicit Player(GameWindow& window) : window_(window) {}

    void tick(int count = 1);
    void press(Role button);
    // Presses and releases a key where the keyboard's events go: the focused
    // widget of the active window, or the active window itself.
    void key(Qt::Key key);
    // While memorising: notes which name stands under each panel in play.
    void memorise();
    // Drags a panel with the given mouse button and releases it at a point
    // of the client area (which may lie outside it).
    void drag(int panel, QPoint release, Qt::MouseButton button = Qt::LeftButton);
    // The slot standing above the slot label that shows a name, or -1.
    int slotAboveName(const std::string& name) const;
    // Carries every panel in play onto the slot above its memorised name;
    // `wrongOnPurpose` swaps the targets of the first two panels.
    void placeAll(bool wrongOnPurpose = false);
    // Carries every panel in play onto a slot so that exactly `correct` of
    // them lie above their memorised names; the rest trade slots round a
    // ring. One less than all cannot be: the last panel would find only the
    // slot above its own name.
    void placeWithCorrect(int correct);
    QPoint centreOfSlot(int slot) const;
    QPoint centreOfPanel(int panel) const;

private:
    GameWindow& window_;
    std::map<int, std::string> memorised_;
};

}  // namespace rukimo::testing
