/*
 * Moves a focus over the places boardPlaces() lists, and picks up and drops panels through the
 * calls img1MouseDown() and dropOn(). Moving and taking both start from focusedPlace(), which
 * turns the stored focus into a place that exists now, or into nothing when the drag phase is off.
 * The focus is stored with its board number, so one left from an earlier deal no longer counts.
 */
#include "core/keyboard_placement.h"

#include <algorithm>

#include "core/board_relations.h"
#include "core/drag_drop.h"
#include "core/handlers.h"
#include "core/hit_test.h"

namespace rukimo {

namespace {

bool alongRow(Direction direction)
{
    return direction == Direction::Left || direction == Direction::Right;
}

// How far a control lies from another in the arrow's direction; zero or
// less where it lies behind or level with it.
float aheadBy(const Control& from, const Control& to, Direction direction)
{
    const float step = alongRow(direction) ? to.left - from.left : to.top - from.top;
    return direction == Direction::Right || direction == Direction::Down ? step : -step;
}

bool inLine(const Control& from, const Control& to, Direction direction)
{
    // The equality is exact, so places count as one row or column only while their coordinates are
    // identical.
    return alongRow(direction) ? to.top == from.top : to.left == from.left;
}

void focusOn(Game& game, ControlId place)
{
    game.boardFocus = BoardFocus{place, game.boardNumber};
}

}  // namespace

std::optional<ControlId> focusedPlace(const Game& game)
{
    const Form& form = game.form;
    if (game.ended || !form.state.dragEnabled)
        return std::nullopt;
    const std::vector<ControlId> places = boardPlaces(form);
    if (places.empty())
        return std::nullopt;
    if (game.boardFocus && game.boardFocus->board == game.boardNumber) {
        ControlId place = game.boardFocus->place;
        if (place.role == Role::Img1) {
            if (const auto slot = slotUnderPanel(form, place.index))
                place = {Role::Img2, *slot};
        }
        // The stored place may have left the list since it was set; the first place then takes
        // over.
        if (std::find(places.begin(), places.end(), place) != places.end())
            return place;
    }
    return places.front();
}

bool heldByKey(const Game& game)
{
    return game.pickUp && game.pickUp->byKey;
}

void moveBoardFocus(Game& game, Direction direction)
{
    const auto from = focusedPlace(game);
    if (!from)
        return;
    const Control& origin = control(game.form, *from);
    ControlId nearest = *from;
    float nearestDistance = 0;
    for (const ControlId place : boardPlaces(game.form)) {
        const Control& c = control(game.form, place);
        const float distance = aheadBy(origin, c, direction);
        // While nearest still equals the origin, no candidate has been found and the first one
        // ahead is taken. Going Right from left 16, panels at 104 and 192 lie 88 and 176 ahead, so
        // 104 wins in whichever order they come.
        if (inLine(origin, c, direction) && distance > 0 && (nearest == *from || distance < nearestDistance)) {
            nearest = place;
            nearestDistance = distance;
        }
    }
    focusOn(game, nearest);
}

void takeOrDropAtFocus(Game& game)
{
    const auto place = focusedPlace(game);
    if (!place)
        return;
    focusOn(game, *place);
    if (game.pickUp) {
        if (!game.pickUp->byKey)
            return;
        const Control& c = control(game.form, *place);
        // The drop point is the centre of the focused place, so the hit test decides the target
        // and a control standing above that point takes the drop.
        const float x = c.left + static_cast<float>(c.width) / 2;
        const float y = c.top + static_cast<float>(c.height) / 2;
        dropOn(game, hitTest(game.form, x, y), game.pickUp->panel);
        return;
    }
    const std::optional<int> panel = place->role == Role::Img1 ? place->index : panelOnSlot(game.form, place->index);
    // The flag is written straight through pickUp, which relies on img1MouseDown() having filled
    // it whenever it returns true.
    if (panel && img1MouseDown(game, *panel))
        game.pickUp->byKey = true;
}

void sendHeldHome(Game& game)
{
    // heldByKey() also proves that pickUp holds a value, which the next call reads.
    if (game.ended || !game.form.state.dragEnabled || !heldByKey(game))
        return;
    form1DragDrop(game, game.pickUp->panel);
}

}  // namespace rukimo
