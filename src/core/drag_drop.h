#pragma once

#include "core/form.h"
#include "core/game.h"

namespace rukimo {

// A press on Img1(index), any button: true when a drag of that panel begins.
bool img1MouseDown(Game& game, int index);

// The dragged panel dropped onto the empty answer slot Img2(slot).
void img2DragDrop(Game& game, int slot, int panel);

// The dragged panel dropped anywhere else: it goes back to its home cell.
void form1DragDrop(Game& game, int panel);

// Delivers a drop to the control the hit test found under the pointer (the
// mouse's release, or the keys' drop at the focused place).
void dropOn(Game& game, ControlId target, int panel);

}  // namespace rukimo
