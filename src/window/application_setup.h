#pragma once

class QApplication;

namespace rukimo {

// Fonts, Qt's own Japanese button captions, names and the window icon:
// everything the game needs of the application before its window opens.
void prepareApplication(QApplication& app);

}  // namespace rukimo
