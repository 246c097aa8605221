#include "robustness/event_generator.h"

#include "core/board_relations.h"
#include "core/keyboard_placement.h"
#include "core/layout.h"
#include "support/board_reading.h"

namespace rukimo::robustness {

namespace {

constexpr std::array<std::optional<Int16>, 9> kStoredValues{
    std::nullopt, Int16{0}, Int16{1}, Int16{2}, Int16{3}, Int16{4}, Int16{5}, Int16{-1}, Int16{256},
};
constexpr std::array<std::uint32_t, 3> kSolveChances{0, 60, 95};
// How far outside the client area a release may land.
constexpr int kOutsideReach = 60;
// Held drags: how often, and for how many events at most.
constexpr std::uint32_t kHoldChance = 10;
constexpr std::uint32_t kHoldChanceWithAnswerReady = 50;
constexpr std::uint32_t kLongestHold = 40;

bool samePlace(const Control& a, const Control& b)
{
    return a.left == b.left && a.top == b.top;
}

BoardKey arrowKey(Direction direction)
{
    switch (direction) {
    case Direction::Left: return BoardKey::Left;
    case Direction::Right: return BoardKey::Right;
    case Direction::Up: return BoardKey::Up;
    case Direction::Down: return BoardKey::Down;
    }
    return BoardKey::Take;
}

struct Weighted {
    EventKind kind;
    std::uint32_t weight;
};

}  // namespace

Setup chooseSetup(Chooser& chooser)
{
    Setup s;
    s.stored = kStoredValues[chooser.below(kStoredValues.size())];
    s.resume = chooser.below(2) == 1;
    s.drawSeed = chooser.below(1U << 16);
    s.pixelsPerCodePoint = chooser.below(2) == 1 ? 32 : 10;
    return s;
}

EventGenerator::EventGenerator(Chooser& chooser)
    : chooser_(chooser), solveChance_(kSolveChances[chooser.below(kSolveChances.size())])
{
}

std::optional<Event> EventGenerator::next(const Session& session)
{
    if (chooser_.exhausted())
        return std::nullopt;
    watch(session);
    if (session.draggedPanel() && holdFor_ > 0) {
        --holdFor_;
        return heldDragEvent(session);
    }
    if (solving_ && !percent(8)) {
        if (auto planned = solvingStep(session))
            return planned;
    }
    return randomEvent(session);
}

// The names under the panels while memorising, a new choice at every drag
// phase whether to solve the board, and at every pick-up whether to hold it.
void EventGenerator::watch(const Session& session)
{
    const Form& form = session.game().form;
    const Controls& c = form.controls;
    const bool dragging = session.draggedPanel().has_value();
    if (dragging && !wasDragging_) {
        const bool held = percent(pressable(c.cmndKaito) ? kHoldChanceWithAnswerReady : kHoldChance);
        holdFor_ = held ? static_cast<int>(below(kLongestHold)) + 1 : 0;
    }
    wasDragging_ = dragging;
    if (pressable(c.cmndCharenge)) {
        for (std::size_t i = 0; i < kPictures; ++i) {
            if (c.lbl1[i].shown)
                memorised_[i] = c.lbl1[i].caption;
        }
    }
    const bool dragPhase = form.state.dragEnabled;
    if (dragPhase && !inDragPhase_) {
        solving_ = percent(solveChance_);
        solvingByKeys_ = percent(40);
    }
    inDragPhase_ = dragPhase;
}

std::optional<Event> EventGenerator::solvingStep(const Session& session)
{
    const Form& f = session.game().form;
    const Controls& c = f.controls;

    // The slot above the name that panel i carried while memorising.
    auto targetOf = [&](std::size_t i) -> const Control* {
        const int slot = testing::slotAboveName(c, memorised_[i]);
        return slot < 0 ? nullptr : &c.img2[static_cast<std::size_t>(slot)];
    };
    auto lyingOn = [&](const Control& slot) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < kPictures; ++i) {
            if (c.img1[i].shown && samePlace(c.img1[i], slot))
                return i;
        }
        return std::nullopt;
    };

    if (const auto dragged = session.draggedPanel()) {
        const auto p = static_cast<std::size_t>(*dragged);
        const Control* target = targetOf(p);
        if (target && !lyingOn(*target))
            return pointIn(EventKind::Drop, *target, 0);
        // Its place is taken: onto itself, which sends it home.
        return pointIn(EventKind::Drop, c.img1[p], 0);
    }
    if (f.state.dragEnabled && solvingByKeys_ && !pressable(c.cmndKaito))
        return solvingKey(session);
    if (f.state.dragEnabled) {
        for (std::size_t i = 0; i < kPictures; ++i) {
            if (!c.img1[i].shown)
                continue;
            const Control* target = targetOf(i);
            if (!target)
                return std::nullopt;
            if (!samePlace(c.img1[i], *target)) {
                const auto other = lyingOn(*target);
                return pointIn(EventKind::Press, c.img1[other.value_or(i)], 0);
            }
        }
        if (!pressable(c.cmndKaito))
            return std::nullopt;
        // Now and then a last look at one panel, picked up with Answer ready.
        if (percent(15)) {
            const auto i = below(kPictures);
            if (c.img1[i].shown)
                return pointIn(EventKind::Press, c.img1[i], 0);
        }
        return Event{EventKind::ClickKaito};
    }
    if (pressable(c.cmndStart))
        return Event{EventKind::ClickStart};
    if (pressable(c.cmndCharenge))
        return Event{percent(20) ? EventKind::ClickCharenge : EventKind::Tick};
    return std::nullopt;
}

// The next key of a player carrying the panels with the keys: arrows to a
// panel not yet above its memorised name (first the one lying on its slot,
// if any), Space, arrows to its slot, Space; a panel whose slot is taken
// goes home with Escape.
std::optional<Event> EventGenerator::solvingKey(const Session& session)
{
    const Game& game = session.game();
    const Form& f = game.form;
    auto key = [](BoardKey k) { return Event{EventKind::Key, 0, 0, SaveAnswer::Cancel, false, 0, k}; };
    auto towards = [&](ControlId place) {
        const auto arrow = testing::arrowToward(game, place);
        return key(arrow ? arrowKey(*arrow) : BoardKey::Take);
    };
    auto targetOf = [&](int panel) {
        return testing::slotAboveName(f.controls, memorised_[static_cast<std::size_t>(panel)]);
    };
    auto placeOf = [&](int panel) {
        const auto slot = slotUnderPanel(f, panel);
        return slot ? ControlId{Role::Img2, *slot} : ControlId{Role::Img1, panel};
    };

    if (heldByKey(game)) {
        const int panel = game.pickUp->panel;
        const int target = targetOf(panel);
        if (target < 0)
            return std::nullopt;
        const auto lying = panelOnSlot(f, target);
        if (lying && *lying != panel)
            return key(BoardKey::Escape);
        return towards({Role::Img2, target});
    }
    for (int i = 0; i < kPictures; ++i) {
        if (!inPlay(f.state, i))
            continue;
        const int target = targetOf(i);
        if (target < 0)
            return std::nullopt;
        if (slotUnderPanel(f, i) == target)
            continue;
        const auto lying = panelOnSlot(f, target);
        return towards(placeOf(lying.value_or(i)));
    }
    return std::nullopt;
}

// An arrow most of the time, Space often, Escape now and then.
Event EventGenerator::randomKey()
{
    constexpr std::array<BoardKey, 8> keys{BoardKey::Left, BoardKey::Right, BoardKey::Up,   BoardKey::Down,
                                           BoardKey::Take, BoardKey::Take,  BoardKey::Take, BoardKey::Escape};
    return Event{EventKind::Key, 0, 0, SaveAnswer::Cancel, false, 0, keys[below(keys.size())]};
}

// A point of the control's rectangle, or up to slack pixels beyond its
// right and bottom edges.
std::optional<Event> EventGenerator::pointIn(EventKind kind, const Control& c, int slack)
{
    if (c.width <= 0 || c.height <= 0)
        return std::nullopt;
    const auto dx = static_cast<int>(below(static_cast<std::uint32_t>(c.width + slack)));
    const auto dy = static_cast<int>(below(static_cast<std::uint32_t>(c.height + slack)));
    return Event{kind, static_cast<int>(c.left) + dx, static_cast<int>(c.top) + dy};
}

Event EventGenerator::randomEvent(const Session& session)
{
    const bool dragging = session.draggedPanel().has_value();
    const bool timer = session.platform().timerRunning;
    // Per mille; events the window would not deliver now are kept rare.
    const bool dragPhase = session.game().form.state.dragEnabled;
    const std::array<Weighted, 8> weights{{
        {EventKind::Tick, timer ? (dragging ? 150U : 400U) : 15U},
        {EventKind::ClickStart, dragging ? 100U : 150U},
        {EventKind::Press, dragging ? 30U : 300U},
        {EventKind::Drop, dragging ? 550U : 20U},
        {EventKind::LoseGrab, dragging ? 30U : 5U},
        {EventKind::Help, 10},
        {EventKind::Close, 2},
        {EventKind::Key, dragPhase ? 250U : 5U},
    }};
    std::uint32_t total = 0;
    for (const Weighted& w : weights)
        total += w.weight;
    std::uint32_t pick = below(total);
    EventKind kind = EventKind::Tick;
    for (const Weighted& w : weights) {
        if (pick < w.weight) {
            kind = w.kind;
            break;
        }
        pick -= w.weight;
    }
    switch (kind) {
    case EventKind::ClickStart: return randomClick(session.game().form);
    case EventKind::Press: return randomPoint(session.game().form, EventKind::Press, false);
    case EventKind::Drop: return randomPoint(session.game().form, EventKind::Drop, true);
    case EventKind::Close: return randomClose();
    case EventKind::Key: return randomKey();
    default: return Event{kind};
    }
}

// The button stays down: the keyboard presses buttons, the timer ticks, and
// the window drops further presses.
Event EventGenerator::heldDragEvent(const Session& session)
{
    const std::uint32_t pick = below(100);
    if (pick < 45)
        return randomClick(session.game().form);
    if (pick < 75)
        return Event{EventKind::Tick};
    if (pick < 85)
        return randomKey();
    if (pick < 98)
        return randomPoint(session.game().form, EventKind::Press, false);
    return Event{EventKind::Help};
}

// Anywhere in the client area, often inside some control (shown or not, and
// up to its right and bottom edge), and for a release sometimes outside.
Event EventGenerator::randomPoint(const Form& form, EventKind kind, bool mayLeaveWindow)
{
    if (mayLeaveWindow && percent(10)) {
        auto across = [this](int length) {
            return static_cast<int>(below(static_cast<std::uint32_t>(length + 2 * kOutsideReach))) - kOutsideReach;
        };
        const int off = static_cast<int>(below(kOutsideReach)) + 1;
        switch (below(4)) {
        case 0: return Event{kind, -off, across(kClientHeight)};
        case 1: return Event{kind, kClientWidth - 1 + off, across(kClientHeight)};
        case 2: return Event{kind, across(kClientWidth), -off};
        default: return Event{kind, across(kClientWidth), kClientHeight - 1 + off};
        }
    }
    if (percent(60)) {
        const auto& order = stackingTopToBottom();
        const ControlId id = order[below(static_cast<std::uint32_t>(order.size()))];
        if (auto e = pointIn(kind, control(form, id), 1))
            return *e;
    }
    return Event{kind, static_cast<int>(below(kClientWidth)), static_cast<int>(below(kClientHeight))};
}

Event EventGenerator::randomClick(const Form& form)
{
    constexpr std::array<EventKind, 3> clicks{EventKind::ClickStart, EventKind::ClickCharenge, EventKind::ClickKaito};
    const Controls& c = form.controls;
    const std::array<const Control*, 3> buttons{&c.cmndStart, &c.cmndCharenge, &c.cmndKaito};
    if (percent(75)) {
        std::array<EventKind, 3> ready{};
        std::size_t count = 0;
        for (std::size_t b = 0; b < buttons.size(); ++b) {
            if (pressable(*buttons[b]))
                ready[count++] = clicks[b];
        }
        if (count > 0)
            return Event{ready[below(static_cast<std::uint32_t>(count))]};
    }
    return Event{clicks[below(clicks.size())]};
}

Event EventGenerator::randomClose()
{
    Event e{EventKind::Close};
    e.answer = std::array{SaveAnswer::Yes, SaveAnswer::No, SaveAnswer::Cancel}[below(3)];
    e.writeFails = e.answer == SaveAnswer::Yes && percent(50);
    e.ticksInBox = static_cast<int>(below(4));
    return e;
}

}  // namespace rukimo::robustness
