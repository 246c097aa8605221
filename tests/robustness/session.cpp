/*
 * Drives the real game handlers over fake ports while keeping its own model, expected_, of the
 * phase, level, ticks and deals that are due. deliver turns away events the window could not
 * receive, passes the others to a step that calls the handler and updates the model, and then runs
 * brokenInvariant. Steps also check results that need the state from before the event, such as
 * where a panel landed. The first violation is kept. boxTicks_ must be set before a handler that
 * may open a box, because the fake platform calls ticksInBox while the box is open.
 */
#include "robustness/session.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "core/challenge.h"
#include "core/deal.h"
#include "core/handlers.h"
#include "core/hit_test.h"
#include "core/keyboard_placement.h"
#include "core/layout.h"
#include "core/title.h"
#include "robustness/invariants.h"

namespace rukimo::robustness {

namespace {

constexpr int kTitleEndTick = 7;
// Ticks the real timer gets in while a box raised by a tick is open.
constexpr int kTicksInATickBox = 2;

int memoriseTicks(Int16 level)
{
    // Level 1 reads the first entry, 5 ticks, and level 4 the last, 45; a level outside 1 to 4
    // would read past the array.
    constexpr std::array<int, 4> seconds{5, 20, 30, 45};
    return seconds[static_cast<std::size_t>(level - 1)];
}

bool insideClientArea(int x, int y)
{
    return x >= 0 && y >= 0 && x < kClientWidth && y < kClientHeight;
}

const Control& buttonOf(const Controls& c, EventKind kind)
{
    switch (kind) {
    case EventKind::ClickStart: return c.cmndStart;
    case EventKind::ClickCharenge: return c.cmndCharenge;
    default: return c.cmndKaito;
    }
}

std::optional<int> keyHeldPanel(const Game& game)
{
    return heldByKey(game) ? std::optional<int>(game.pickUp->panel) : std::nullopt;
}

// The panel at a place of the board: the one at home there, or the one
// lying on the slot.
std::optional<int> panelAtPlace(const Form& form, ControlId place)
{
    if (place.role == Role::Img1)
        return place.index;
    const Control& slot = form.controls.img2[static_cast<std::size_t>(place.index)];
    for (int i = 0; i < kPictures; ++i) {
        const Control& panel = form.controls.img1[static_cast<std::size_t>(i)];
        // Hidden panels do not count, and the positions must match exactly, as in checkLanding.
        if (panel.shown && panel.left == slot.left && panel.top == slot.top)
            return i;
    }
    return std::nullopt;
}

std::string answerName(SaveAnswer answer)
{
    return answer == SaveAnswer::Yes ? "Yes" : answer == SaveAnswer::No ? "No" : "Cancel";
}

}  // namespace

Session::Rig::Rig(std::uint64_t drawSeed)
    : random(drawSeed), game(makeGame(testing::portsOnFakes(platform, progress, random)))
{
}

Session::Session(const Setup& setup) : setup_(setup), game_(setup.drawSeed)
{
    testing::FakePlatform& p = game_.platform;
    // The fakes are filled in before the game is loaded, so that anything loading asks of them
    // gets the values of this setup.
    p.game = &game_.game;
    p.pixelsPerCodePoint = setup.pixelsPerCodePoint;
    p.resumeAnswer = setup.resume;
    // The callback captures this, so the session must stay at one address. It reads boxTicks_ when
    // a box opens, not now.
    p.whileBoxOpen = [this] { ticksInBox(boxTicks_); };
    game_.progress.stored = setup.stored;
    testing::loadInProgramDir(game_.game, "/game/");
    if (const auto failure = brokenInvariant(*this))
        violation_ = "at start-up: " + *failure;
}

// False means that the event was turned away: no handler ran and no rule was checked.
bool Session::deliver(const Event& event)
{
    if (ended())
        return false;
    switch (event.kind) {
    case EventKind::Tick:
        if (!game_.platform.timerRunning)
            return false;
        tick();
        break;
    case EventKind::ClickStart:
    case EventKind::ClickCharenge:
    case EventKind::ClickKaito:
        if (!pressable(buttonOf(game_.game.form.controls, event.kind)))
            return false;
        click(event.kind);
        break;
    case EventKind::Press:
        if (dragged_ || !insideClientArea(event.x, event.y))
            return false;
        press(event.x, event.y);
        break;
    case EventKind::Drop:
        // Unlike a press, a drop may lie outside the client area; checkLanding then expects the
        // panel at home.
        if (!dragged_)
            return false;
        drop(event.x, event.y);
        break;
    case EventKind::LoseGrab:
        if (!dragged_)
            return false;
        endDragElsewhere();
        break;
    case EventKind::Close: close(event); break;
    case EventKind::Help:
        if (dragged_)
            return false;
        help();
        break;
    case EventKind::Key:
        if (!game_.game.form.state.dragEnabled)
            return false;
        boardKey(event.key);
        break;
    }
    // A failure found by the step itself takes precedence over the general rules.
    if (violation_.empty()) {
        if (const auto failure = brokenInvariant(*this))
            violation_ = *failure;
    }
    return true;
}

void Session::tick()
{
    boxTicks_ = kTicksInATickBox;
    // Remembered so that a prompt raised by this very tick can be told from earlier ones.
    const std::size_t promptsBefore = game_.platform.prompts.size();
    timer1Tick(game_.game);
    switch (expected_.phase) {
    case Phase::Title:
        if (++expected_.ticks >= kTitleEndTick) {
            // The offer is due for stored values 2 to 4; endTitle repeats this condition and the
            // two must stay in step.
            const bool offered = setup_.stored && *setup_.stored >= 2 && *setup_.stored <= 4;
            if (game_.platform.prompts.size() - promptsBefore != (offered ? 1U : 0U))
                fail("resume offer", std::string(offered ? "no offer" : "an offer") + " for stored value " +
                                         (setup_.stored ? std::to_string(*setup_.stored) : "none"));
            endTitle();
        }
        break;
    case Phase::Memorise:
        // On a board of level 2 the twentieth tick starts the drag phase and the expected count
        // returns to 0.
        if (++expected_.ticks >= memoriseTicks(expected_.boardLevel)) {
            expected_.phase = Phase::Drag;
            expected_.ticks = 0;
        }
        break;
    default: break;
    }
}

void Session::endTitle()
{
    const bool offered = setup_.stored && *setup_.stored >= 2 && *setup_.stored <= 4;
    // A stored 3 with resume gives level 3; a stored 5, no stored value or a refused offer gives
    // level 1.
    expected_.level = offered && setup_.resume ? *setup_.stored : Int16{1};
    expected_.ticks = 0;
    // Level 1 waits for Start with nothing dealt yet, while a resumed level is dealt at once and
    // so counts as a deal.
    if (expected_.level == 1) {
        expected_.phase = Phase::Beginner;
        return;
    }
    expected_.phase = Phase::Memorise;
    expected_.boardLevel = expected_.level;
    ++expected_.deals;
}

void Session::click(EventKind kind)
{
    Game& g = game_.game;
    switch (kind) {
    case EventKind::ClickStart:
        cmndStartClick(g);
        expected_.phase = Phase::Memorise;
        expected_.boardLevel = expected_.level;
        // A new deal number also tells checkLanding that a panel picked up earlier belongs to an
        // older board.
        ++expected_.deals;
        expected_.ticks = 0;
        return;
    case EventKind::ClickCharenge:
        cmndCharengeClick(g);
        expected_.phase = Phase::Drag;
        expected_.ticks = 0;
        return;
    default: {
        // Read before the handler runs, so the verdict rests on the board as the player left it.
        const bool cleared = testing::everyPanelCorrect(g.form);
        cmndKaitoClick(g);
        expected_.phase = Phase::Result;
        // The keys must let go at the answer, whereas a mouse drag may outlast it and is checked
        // when it ends.
        if (heldByKey(g))
            fail("answer", "the keys still hold panel " + std::to_string(g.pickUp->panel) + " after the answer");
        if (!cleared)
            return;
        // Solving level 3 leads to level 4; solving level 4 clears the game, returns to level 1
        // and must store 0.
        if (expected_.level <= 3) {
            ++expected_.level;
            return;
        }
        expected_.level = 1;
        ++gameClears_;
        if (game_.progress.stored != Int16{0})
            fail("game clear", "record.dat does not hold 0 after the game clear");
        return;
    }
    }
}

void Session::press(int x, int y)
{
    Game& g = game_.game;
    // What lies under the pointer, to say whether a drag is due; the press
    // itself goes through the window's own entry point.
    // A press while the keys hold a panel takes none.
    const ControlId hit = hitTest(g.form, static_cast<float>(x), static_cast<float>(y));
    const bool keysHold = heldByKey(g);
    const std::optional<int> began = pressAt(g, static_cast<float>(x), static_cast<float>(y));
    const bool due = expected_.phase == Phase::Drag && hit.role == Role::Img1 && hit.index < kPictures && !keysHold;
    // Checked both ways: a drag that begins without being due fails just like one that is due and
    // does not begin.
    if (began.has_value() != due)
        fail("pick-up", std::string(began ? "a drag began" : "no drag began") + " on a press at (" +
                            std::to_string(x) + ", " + std::to_string(y) + ") in the " + phaseName(expected_.phase) +
                            " phase");
    if (began) {
        dragged_ = *began;
        pickUpDeal_ = expected_.deals;
    }
}

void Session::drop(int x, int y)
{
    const int panel = *dragged_;
    dragged_.reset();
    const Control& dragged = game_.game.form.controls.img1[static_cast<std::size_t>(panel)];
    // Copied now because dragged is a reference and would show the new position after the release.
    const float left = dragged.left, top = dragged.top;
    releaseAt(game_.game, static_cast<float>(x), static_cast<float>(y));
    checkLanding(panel, Release{x, y}, left, top);
}

// In the drag phase of the board it was picked up on, a dropped panel lies
// on a slot under the release point, or is back on its home cell (always so
// when the drag ended outside the client area); a drop after the answer
// check leaves it where it was.
void Session::checkLanding(int panel, std::optional<Release> release, float left, float top)
{
    // If a new board was dealt during the drag, the landing rules for the old one no longer apply.
    if (pickUpDeal_ != expected_.deals)
        return;
    const Form& form = game_.game.form;
    const Form1State& s = form.state;
    const Control& dropped = form.controls.img1[static_cast<std::size_t>(panel)];
    // shuffledCell gives the panel's home cell, and homeX and homeY are indexed by that cell, not
    // by the panel.
    const auto home = static_cast<std::size_t>(s.shuffledCell[static_cast<std::size_t>(panel)]);
    const bool atHome = dropped.left == s.homeX[home] && dropped.top == s.homeY[home];
    // Both parts must hold for the same slot: the release point is inside it and the panel lies
    // exactly at its corner.
    const bool onSlotUnderRelease =
        release && insideClientArea(release->x, release->y) &&
        std::any_of(form.controls.img2.begin(), form.controls.img2.end(), [&](const Control& slot) {
            return slot.shown && slot.contains(static_cast<float>(release->x), static_cast<float>(release->y)) &&
                   dropped.left == slot.left && dropped.top == slot.top;
        });
    const bool unmoved = dropped.left == left && dropped.top == top;
    // After an answer, for example, a panel dropped from a drag begun before it must still have
    // its old left and top.
    const bool landed = expected_.phase == Phase::Drag ? atHome || onSlotUnderRelease : unmoved;
    if (!landed)
        fail("drop", "panel " + std::to_string(panel) + " landed at (" +
                         std::to_string(static_cast<int>(dropped.left)) + ", " +
                         std::to_string(static_cast<int>(dropped.top)) + ") in the " + phaseName(expected_.phase) +
                         " phase" +
                         (expected_.phase == Phase::Drag ? ", neither at home nor on the slot under the release"
                                                         : ", where nothing may move"));
}

void Session::endDragElsewhere()
{
    const int panel = *dragged_;
    dragged_.reset();
    const Control& dragged = game_.game.form.controls.img1[static_cast<std::size_t>(panel)];
    const float left = dragged.left, top = dragged.top;
    cancelDrag(game_.game);
    // Without a release point, home is the one place accepted during the drag phase.
    checkLanding(panel, std::nullopt, left, top);
}

void Session::close(const Event& event)
{
    // The window ends a drag before it handles the close request.
    if (dragged_)
        endDragElsewhere();
    // The answer, the write failure and the box ticks must be in place before the unload, which
    // may ask and save.
    game_.platform.saveAnswer = event.answer;
    if (event.writeFails)
        game_.progress.failWith = WriteResult{WriteError::SystemError, EIO};
    boxTicks_ = event.ticksInBox;
    const Int16 level = expected_.level;
    const bool ended = form1Unload(game_.game);
    // Lifted at once so that later writes in the same run can succeed.
    game_.progress.failWith.reset();

    // At level 1 the program ends whatever the answer. At level 3 it ends on No or on Yes with a
    // good write, and goes on after Cancel or a failed write.
    const bool due = level < 2 || event.answer == SaveAnswer::No ||
                     (event.answer == SaveAnswer::Yes && !event.writeFails);
    // The handler's return value must match both the due outcome and the game's own ended flag.
    if (ended != due || ended != game_.game.ended)
        fail("close", "answered " + answerName(event.answer) + (event.writeFails ? " with a failing write" : "") +
                          " at level " + std::to_string(level) + ": the program " + (ended ? "ended" : "went on"));
    if (ended && level >= 2 && event.answer == SaveAnswer::Yes && game_.progress.stored != level)
        fail("close", "record.dat does not hold the level " + std::to_string(level) + " stored on closing");
    if (ended)
        expected_.phase = Phase::Ended;
}

void Session::help()
{
    const std::size_t before = game_.platform.helpShown.size();
    mnuHelpClick(game_.game);
    if (game_.platform.helpShown.size() != before + 1)
        fail("help", "the Help menu showed no help");
}

void Session::ticksInBox(int count)
{
    const Form1State& s = game_.game.form.state;
    for (int n = 0; n < count; ++n) {
        // Tested before each tick, since a timer that is stopped gives no more ticks.
        if (!game_.platform.timerRunning)
            return;
        const Int16 ticksBefore = s.tickCount;
        const bool dragBefore = s.dragEnabled;
        timer1Tick(game_.game);
        if (s.tickCount != ticksBefore || s.dragEnabled != dragBefore)
            fail("box", "a tick changed the game while a box was open");
    }
}

// Arrows move only the focus; Space picks up the panel at the focused place
// or puts the key-held one down there by the rules of a release at the
// place's centre; Escape sends it home. While the mouse holds a panel,
// Space and Escape leave it to the mouse.
void Session::boardKey(BoardKey key)
{
    Game& g = game_.game;
    // Both holders and the focused place are noted before the key acts, so that the outcome can be
    // judged against them.
    const std::optional<int> mouseHeld = dragged_;
    const std::optional<int> keyHeld = keyHeldPanel(g);
    const std::optional<ControlId> place = focusedPlace(g);
    if (!place) {
        fail("keys", "the board has no focused place in the drag phase");
        return;
    }
    // With nothing held by key this refers to panel 0 merely as a stand-by; left and top are used
    // only when keyHeld has a value.
    const Control& held = g.form.controls.img1[static_cast<std::size_t>(keyHeld.value_or(0))];
    const float left = held.left, top = held.top;
    switch (key) {
    case BoardKey::Left: moveBoardFocus(g, Direction::Left); break;
    case BoardKey::Right: moveBoardFocus(g, Direction::Right); break;
    case BoardKey::Up: moveBoardFocus(g, Direction::Up); break;
    case BoardKey::Down: moveBoardFocus(g, Direction::Down); break;
    case BoardKey::Take: takeOrDropAtFocus(g); break;
    case BoardKey::Escape: sendHeldHome(g); break;
    }
    // The pick-up must still exist, belong to the mouse and name the same panel.
    const bool mouseStillHolds = g.pickUp && !g.pickUp->byKey && g.pickUp->panel == mouseHeld;
    if (mouseHeld && !mouseStillHolds)
        fail("keys", "a key took panel " + std::to_string(*mouseHeld) + " from the mouse");
    if (mouseHeld || key == BoardKey::Left || key == BoardKey::Right || key == BoardKey::Up ||
        key == BoardKey::Down) {
        if (keyHeldPanel(g) != keyHeld)
            fail("keys", "an arrow, or a key while the mouse held a panel, changed what the keys hold");
        return;
    }
    if (keyHeld) {
        if (g.pickUp)
            fail("keys", "panel " + std::to_string(*keyHeld) + " is still held after Space or Escape");
        const Control& at = control(g.form, *place);
        // The centre uses whole numbers: left 100 and width 61 give x 130.
        const auto centre = Release{static_cast<int>(at.left) + at.width / 2,
                                    static_cast<int>(at.top) + at.height / 2};
        // Escape passes no release point, so a panel it sends back has to be at home.
        checkLanding(*keyHeld, key == BoardKey::Take ? std::optional<Release>(centre) : std::nullopt, left, top);
        return;
    }
    // With nothing held, Escape must pick up nothing, and Space exactly the panel found at the
    // focused place, if there is one.
    const std::optional<int> due = key == BoardKey::Take ? panelAtPlace(g.form, *place) : std::nullopt;
    if (keyHeldPanel(g) != due)
        fail("keys", "a key picked up " + (g.pickUp ? "panel " + std::to_string(g.pickUp->panel) : "nothing") +
                         " where " + (due ? "panel " + std::to_string(*due) : "nothing") + " was due");
    // Key and mouse pick-ups share this number, which checkLanding compares when the panel is put
    // down.
    if (due)
        pickUpDeal_ = expected_.deals;
}

void Session::fail(const std::string& rule, const std::string& details)
{
    // Later failures may merely follow from the first, so they do not replace it.
    if (violation_.empty())
        violation_ = rule + ": " + details;
}

}  // namespace rukimo::robustness
