#include "core/keyboard_placement.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    game.boardFocus = BoardFocus{place, game.boardNumber, memorising(game)};
}

// The nearest place ahead in line with the focused one, if any.
std::optional<ControlId> nextInLine(const Game& game, ControlId from, Direction direction)
{
    const Control& origin = control(game.form, from);
    std::optional<ControlId> nearest;
    float nearestDistance = 0;
    for (const ControlId place : keyPlaces(game)) {
        const Control& c = control(game.form, place);
        const float distance = aheadBy(origin, c, direction);
        if (inLine(origin, c, direction) && distance > 0 && (!nearest || distance < nearestDistance)) {
            nearest = place;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The nearest panel at home ahead out of line: the fewest rows away, then the least
// distance along the row; the places come in reading order, so the first
// of equals wins.
std::optional<ControlId> nearestPanelAhead(const Game& game, ControlId from, Direction direction)
{
    const Control& origin = control(game.form, from);
    std::optional<ControlId> nearest;
    float nearestRows = 0;
    float nearestAlong = 0;
    for (const ControlId place : keyPlaces(game)) {
        const Control& c = control(game.form, place);
        if (place.role != Role::Img1 || aheadBy(origin, c, direction) <= 0)
            continue;
        const float rows = std::abs(c.top - origin.top);
        const float along = std::abs(c.left - origin.left);
        if (!nearest || rows < nearestRows || (rows == nearestRows && along < nearestAlong)) {
            nearest = place;
            nearestRows = rows;
            nearestAlong = along;
        }
    }
    return nearest;
}

// Where an arrow takes the focus from a place; nothing where it stays.
std::optional<ControlId> arrowTarget(const Game& game, ControlId from, Direction direction)
{
    const auto inLineTarget = nextInLine(game, from, direction);
    if (!inLineTarget && direction == Direction::Left && game.form.state.dragEnabled)
        return nearestPanelAhead(game, from, direction);
    return inLineTarget;
}

}  // namespace

bool memorising(const Game& game)
{
    return !game.ended && !game.form.state.dragEnabled && pressable(game.form.controls.cmndCharenge);
}

std::vector<ControlId> keyPlaces(const Game& game)
{
    const Form& form = game.form;
    if (game.ended)
        return {};
    if (form.state.dragEnabled)
        return boardPlaces(form);
    if (!memorising(game))
        return {};
    std::vector<ControlId> pictures;
    for (int i = 0; i < kPictures; ++i) {
        if (inPlay(form.state, i))
            pictures.push_back({Role::Img1, i});
    }
    return inReadingOrder(form, std::move(pictures));
}

std::optional<ControlId> focusedPlace(const Game& game)
{
    const Form& form = game.form;
    const std::vector<ControlId> places = keyPlaces(game);
    if (places.empty())
        return std::nullopt;
    if (game.boardFocus && game.boardFocus->board == game.boardNumber &&
        game.boardFocus->memorising == memorising(game)) {
        ControlId place = game.boardFocus->place;
        if (place.role == Role::Img1) {
            if (const auto slot = slotUnderPanel(form, place.index))
                place = {Role::Img2, *slot};
        }
        if (std::find(places.begin(), places.end(), place) != places.end())
            return place;
    }
    return places.front();
}

bool heldByKey(const Game& game)
{
    return game.pickUp && game.pickUp->byKey;
}

std::optional<int> nearestPanelAtHome(const Game& game, int panel)
{
    const Form1State& s = game.form.state;
    const auto cellOf = [&](int i) { return static_cast<int>(s.shuffledCell[static_cast<std::size_t>(i)]); };
    std::optional<int> nearest;
    int nearestDistance = 0;
    for (const ControlId place : boardPlaces(game.form)) {
        if (place.role != Role::Img1 || place.index == panel)
            continue;
        const int offset = cellOf(place.index) - cellOf(panel);
        const int distance = std::abs(offset);
        if (!nearest || distance < nearestDistance || (distance == nearestDistance && offset > 0)) {
            nearest = place.index;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void moveBoardFocus(Game& game, Direction direction)
{
    const auto from = focusedPlace(game);
    if (!from)
        return;
    focusOn(game, arrowTarget(game, *from, direction).value_or(*from));
}

void moveBoardFocusToEnd(Game& game, Direction direction)
{
    auto at = focusedPlace(game);
    if (!at)
        return;
    while (const auto next = arrowTarget(game, *at, direction))
        at = next;
    focusOn(game, *at);
}

void focusFirstAtHome(Game& game)
{
    for (const ControlId place : keyPlaces(game)) {
        if (place.role == Role::Img1) {
            focusOn(game, place);
            return;
        }
    }
}

void focusFirstEmptySlot(Game& game)
{
    const std::vector<ControlId> places = keyPlaces(game);
    if (memorising(game)) {
        if (!places.empty())
            focusOn(game, places.back());
        return;
    }
    for (const ControlId place : places) {
        if (place.role == Role::Img2 && !panelOnSlot(game.form, place.index)) {
            focusOn(game, place);
            return;
        }
    }
}

void takeOrDropAtFocus(Game& game)
{
    if (!game.form.state.dragEnabled)
        return;
    const auto place = focusedPlace(game);
    if (!place)
        return;
    focusOn(game, *place);
    if (game.pickUp) {
        if (!game.pickUp->byKey)
            return;
        const int panel = game.pickUp->panel;
        const Control& c = control(game.form, *place);
        const float x = c.left + static_cast<float>(c.width) / 2;
        const float y = c.top + static_cast<float>(c.height) / 2;
        const std::optional<int> lying = place->role == Role::Img2 ? panelOnSlot(game.form, place->index)
                                                                   : std::nullopt;
        dropOn(game, hitTest(game.form, x, y), panel);
        const bool laid = place->role == Role::Img2 && panelOnSlot(game.form, place->index) == panel;
        if (laid) {
            game.keyHoldEnd = KeyHoldEnd::LaidOnSlot;
            if (const auto next = nearestPanelAtHome(game, panel))
                focusOn(game, {Role::Img1, *next});
        } else {
            game.keyHoldEnd = lying.value_or(panel) != panel ? KeyHoldEnd::Refused : KeyHoldEnd::PutBack;
        }
        return;
    }
    const std::optional<int> panel = place->role == Role::Img1 ? place->index : panelOnSlot(game.form, place->index);
    if (panel && img1MouseDown(game, *panel)) {
        game.pickUp->byKey = true;
        game.keyHoldEnd.reset();
    }
}

void sendHeldHome(Game& game)
{
    if (game.ended || !game.form.state.dragEnabled || !heldByKey(game))
        return;
    form1DragDrop(game, game.pickUp->panel);
    game.keyHoldEnd = KeyHoldEnd::Escaped;
}

}  // namespace rukimo
