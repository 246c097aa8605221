#pragma once
// The game's modal boxes, titled with the game's name. Carriage returns in
// the texts show as line breaks; every box fits its screen.

#include <string>

#include "core/ports.h"

class QWidget;

namespace rukimo {

bool askYesNo(QWidget* parent, const std::string& text);
SaveAnswer askYesNoCancel(QWidget* parent, const std::string& text);
void showWarning(QWidget* parent, const std::string& text);

}  // namespace rukimo
