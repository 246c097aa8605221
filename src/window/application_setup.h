#pragma once

class QApplication;

namespace rukimo {

// Points Qt's D-Bus library at the player's session bus, or tells it there
// is none, so that it never starts a bus of its own. Called before the
// application is made.
void keepToThePlayersSessionBus();

// Fonts, Qt's own Japanese button captions, names and the window icon:
// everything the game needs of the application before its window opens.
void prepareApplication(QApplication& app);

}  // namespace rukimo
