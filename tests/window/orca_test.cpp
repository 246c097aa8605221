// The game as a blind player hears it: the Orca screen reader runs in the
// accessibility session beside the real window, every key goes through the
// X server as a player's keyboard sends it, and the test reads back what
// Orca handed to the speech server. Runs inside accessibility_session.sh
// --with-orca, which starts Orca and names the files of its utterances and
// of its debug output.

#include <QAccessible>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "core/board_relations.h"
#include "core/keyboard_placement.h"
#include "core/level_table.h"
#include "core/messages.h"
#include "support/board_reading.h"
#include "support/picture_name.h"
#include "support/text.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/board_view.h"
#include "window/help_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// How long any one wait lasts before the test gives up: Orca, the game and
// the speech server share a machine that may be busy with other work.
constexpr int kPatienceMs = 60000;

// Runs the event loop until `done` holds or `ms` pass. The loop sleeps
// until something arrives, so Orca's calls into the game are answered at
// once (QTest::qWaitFor naps between its checks, and Orca, asking the game
// dozens of questions for each event, falls seconds behind).
[[nodiscard]] bool runUntil(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// What a player hears of a place on the board in the drag phase: a
// picture at home, or a slot with its name and what lies on it.
QString heard(const Form& form, ControlId place)
{
    if (place.role == Role::Img1)
        return pictureName(place.index);
    const std::optional<int> lying = panelOnSlot(form, place.index);
    return text(nameUnder(form, place)) + QStringLiteral("の解答欄、") +
           (lying ? pictureName(*lying) : QStringLiteral("空き"));
}

// What a player hears when the keys take a picture up, lay it on a slot,
// or it goes back home.
QString taken(int panel)
{
    return pictureName(panel) + QStringLiteral("を持ちました");
}

QString laid(const Form& form, int panel, int slot)
{
    return pictureName(panel) + QStringLiteral("を") + text(nameUnder(form, {Role::Img2, slot})) +
           QStringLiteral("の解答欄に置きました");
}

QString sentHome(int panel)
{
    return pictureName(panel) + QStringLiteral("を戻しました");
}

const char* arrowName(Direction d)
{
    switch (d) {
    case Direction::Left: return "Left";
    case Direction::Right: return "Right";
    case Direction::Up: return "Up";
    case Direction::Down: return "Down";
    }
    return "";
}

// How far Orca has got, counted from its debug output: every object event
// it takes in is logged as queued and later as taken from its queue, and
// the handling of each event, each key and each command a key runs is
// bracketed by a «vvvvv» and a «^^^^^» line. Orca handles one of each kind
// at a time.
struct OrcaProgress {
    int queued = 0;    // object events taken in
    int dequeued = 0;  // object events taken up, or dropped from a flooded queue
    bool inEvent = false;
    bool inKey = false;
    bool inCommand = false;
    int presses = 0;             // key presses Orca has handled
    int releases = 0;            // key releases Orca has handled
    int commands = 0;            // commands Orca has run for keys it kept from the game
    int flatReviewReadings = 0;  // whole windows read by flat review

    bool idle() const { return queued == dequeued && !inEvent && !inKey && !inCommand; }
};

// What a key sent through the X server should show in Orca's output once
// Orca has dealt with it.
struct KeysHandled {
    int presses = 0;
    int releases = 0;
    int commands = 0;
};

// What Orca said, read as it grows from the file of every utterance it
// sent to the speech server (one JSON object a line: {"speak": words} or,
// for a single character, {"char": c}), and how far it has got, from its
// debug output.
class OrcaSpeech {
public:
    OrcaSpeech(QString spoken, QString debug) : spoken_(std::move(spoken)), debug_(std::move(debug)) {}

    // Everything spoken since the last forget(), oldest first.
    const QStringList& heard()
    {
        read();
        return heard_;
    }

    void forget()
    {
        read();
        heard_.clear();
    }

    const OrcaProgress& progress()
    {
        read();
        return progress_;
    }

    // Waits, while the game goes on answering Orca, for an utterance that
    // passes the test; prints what was heard when none does.
    [[nodiscard]] bool waitFor(const std::function<bool(const QString&)>& test, const char* what,
                               int ms = kPatienceMs)
    {
        const bool found = runUntil(
            [&] {
                for (const QString& said : heard()) {
                    if (test(said))
                        return true;
                }
                return false;
            },
            ms);
        if (!found) {
            qWarning("Orca never said %s; it said:", what);
            for (const QString& said : heard_)
                qWarning("  '%s'", qPrintable(said));
        }
        return found;
    }

    [[nodiscard]] bool waitToHear(const QString& words, int ms = kPatienceMs)
    {
        return waitFor([&words](const QString& said) { return said.contains(words); }, qPrintable(words), ms);
    }

    // Waits to hear a push button named with its role: Orca 43 calls the
    // role "push button", Orca 48 "button".
    [[nodiscard]] bool waitToHearButton(const QString& caption)
    {
        return waitFor(
            [&caption](const QString& said) {
                return said.contains(caption + QStringLiteral(" push button")) ||
                       said.contains(caption + QStringLiteral(" button"));
            },
            qPrintable(caption + QStringLiteral(" button")));
    }

    // Waits until Orca has handled every event it has taken in. Qt's
    // bridge waits only a tenth of a second for Orca's answer to a key, so
    // a key is best sent when Orca is free to answer it at once.
    [[nodiscard]] bool waitUntilIdle(int ms = kPatienceMs)
    {
        const bool idle = runUntil([this] { return progress().idle(); }, ms);
        if (!idle)
            qWarning("Orca is still busy: %d events queued, %d taken up, in an event %d, a key %d, a command %d",
                     progress_.queued, progress_.dequeued, progress_.inEvent, progress_.inKey, progress_.inCommand);
        return idle;
    }

    // Waits until Orca has handled the keys sent since `before`: seen every
    // press and release, and run every command they ask of it.
    [[nodiscard]] bool waitForKeys(const OrcaProgress& before, KeysHandled keys, int ms = kPatienceMs)
    {
        const bool handled = runUntil(
            [&] {
                const OrcaProgress& now = progress();
                return now.presses - before.presses >= keys.presses &&
                       now.releases - before.releases >= keys.releases &&
                       now.commands - before.commands >= keys.commands && !now.inKey && !now.inCommand;
            },
            ms);
        if (!handled)
            qWarning("Orca handled %d of %d presses, %d of %d releases, %d of %d commands",
                     progress_.presses - before.presses, keys.presses, progress_.releases - before.releases,
                     keys.releases, progress_.commands - before.commands, keys.commands);
        return handled;
    }

    // Prints what was heard since the last forget(), for the test's log.
    void print(const char* phase)
    {
        qInfo("Orca at %s:", phase);
        for (const QString& said : heard())
            qInfo("  '%s'", qPrintable(QString(said).replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
    }

private:
    void read()
    {
        count(more(debug_, debugRead_));
        utterances_ += more(spoken_, spokenRead_);
        const qsizetype end = utterances_.lastIndexOf('\n');
        if (end < 0)
            return;
        for (const QByteArray& line : utterances_.left(end).split('\n')) {
            const QJsonObject said = QJsonDocument::fromJson(line).object();
            const QString words =
                said.value(QLatin1String("speak")).toString(said.value(QLatin1String("char")).toString());
            heard_ << words.trimmed();
        }
        utterances_.remove(0, end + 1);
    }

    // What has been added to `file` since the `done` bytes already read.
    static QByteArray more(const QString& file, qint64& done)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(done))
            return {};
        const QByteArray added = f.readAll();
        done += added.size();
        return added;
    }

    // Counts Orca's progress in the whole lines among `more`.
    void count(const QByteArray& more)
    {
        lines_ += more;
        const qsizetype end = lines_.lastIndexOf('\n');
        if (end < 0)
            return;
        for (const QByteArray& line : lines_.left(end).split('\n')) {
            if (line.contains("EVENT MANAGER: Queueing "))
                ++progress_.queued;
            else if (line.contains("EVENT MANAGER: Dequeued ") ||
                     (line.contains("EVENT MANAGER: Pruning ") && !line.contains("Pruning event queue")))
                ++progress_.dequeued;
            // Orca 43 logs «INFO: Handler is …», Orca 48 «KEYBOARD EVENT:
            // Handler is … (enabled: True)».
            else if (line.contains("Handler is Speak entire window using flat review"))
                ++progress_.flatReviewReadings;
            else if (line.startsWith("vvvvv ") || line.startsWith("^^^^^ ")) {
                const bool begins = line.startsWith("vvvvv ");
                if (line.contains(" OBJECT EVENT ")) {
                    progress_.inEvent = begins;
                } else if (line.contains(" CONSUME ")) {
                    progress_.inCommand = begins;
                    progress_.commands += begins ? 0 : 1;
                } else if (line.contains("KEY_PRESSED_EVENT") || line.contains("KEY_RELEASED_EVENT")) {
                    progress_.inKey = begins;
                    int& handled = line.contains("KEY_PRESSED_EVENT") ? progress_.presses : progress_.releases;
                    handled += begins ? 0 : 1;
                }
            }
        }
        lines_.remove(0, end + 1);
    }

    QString spoken_;
    QString debug_;
    qint64 spokenRead_ = 0;  // bytes of the utterances read so far
    qint64 debugRead_ = 0;   // bytes of the debug output read so far
    QByteArray utterances_;  // read, and not yet a whole line
    QByteArray lines_;       // of the debug output, read and not yet a whole line
    QStringList heard_;
    OrcaProgress progress_;
};

// Orca keeps its commands on the number pad from the game. When it answers
// a key later than Qt's bridge waits, the bridge posts the key to the game
// as well, which no player whose Orca keeps up meets; such copies stop here.
class KeypadCopyStop : public QObject {
public:
    int stopped = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (key && !event->spontaneous() && (static_cast<QKeyEvent*>(event)->modifiers() & Qt::KeypadModifier)) {
            ++stopped;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

class OrcaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void orcaSpeaksTheBoardFromTheFirstLevelIntoTheSecond();
    void theHelpIsReadLineByLine();

private:
    // Presses keys as the keyboard does, through the X server to the
    // focused window, where Orca sees them first, and waits until Orca has
    // dealt with them; those on the number pad are Orca's commands.
    [[nodiscard]] bool keys(const QStringList& names);
    // Sends what xdotool is told once Orca is idle, and waits until Orca
    // has handled as much as `handled` says.
    [[nodiscard]] bool xdotool(const QStringList& arguments, KeysHandled handled);
    // Orca takes a key pressed within half a second of the same key as a
    // double press, and Qt's bridge names the number pad's Enter "Return"
    // like the main one: waits out that half second since the last keys.
    void waitOutDoublePress();
    // Moves the board's focus to a place with arrow keys, and waits until
    // Orca has named the place.
    [[nodiscard]] bool arrowTo(const Game& game, ControlId place);
    // While memorising, moves the board's focus to a picture next to the
    // focused one (in its row, or right below or above it) with one arrow.
    [[nodiscard]] bool walkTo(const Game& game, ControlId place);
    // Carries panels onto slots with the keys alone: to the panel, Space,
    // to the slot, Return; Orca names each place the focus meets, the
    // picture taken up, and where it was laid.
    [[nodiscard]] bool carry(const Game& game, const std::vector<std::pair<int, int>>& moves);
    // Asks Orca to read the whole window by its flat review (the number
    // pad's plus, twice) and waits until it has read the last button; what
    // it read is heard() afterwards.
    [[nodiscard]] bool readWindow();

    std::unique_ptr<OrcaSpeech> orca_;
    KeypadCopyStop keypadCopies_;
    QElapsedTimer sinceKeys_;  // since Orca handled the last keys sent
};

void OrcaTest::initTestCase()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("Needs Orca in an AT-SPI session: run through tests/window/accessibility_session.sh --with-orca.");
    const QString spoken = qEnvironmentVariable("RUKIMO_ORCA_SPOKEN");
    const QString debug = qEnvironmentVariable("RUKIMO_ORCA_DEBUG");
    QVERIFY2(
        !spoken.isEmpty() && !debug.isEmpty(),
        "RUKIMO_ORCA_SPOKEN or RUKIMO_ORCA_DEBUG names no file: run through accessibility_session.sh --with-orca");
    orca_ = std::make_unique<OrcaSpeech>(spoken, debug);
    prepareApplication(*qApp);
    // Qt's bridge reaches the accessibility bus a moment after start-up; a
    // window shown before it would be activated unseen by Orca.
    QVERIFY(QTest::qWaitFor([] { return QAccessible::isActive(); }, kPatienceMs));
    qApp->installEventFilter(&keypadCopies_);
}

void OrcaTest::cleanupTestCase()
{
    qInfo("Number pad keys Qt's bridge also posted to the game: %d", keypadCopies_.stopped);
}

bool OrcaTest::keys(const QStringList& names)
{
    const auto size = static_cast<int>(names.size());
    const auto commands = static_cast<int>(std::count_if(names.begin(), names.end(), [](const QString& name) {
        return name.startsWith(QLatin1String("KP_"));
    }));
    return xdotool(QStringList{QStringLiteral("key")} + names, {size, size, commands});
}

bool OrcaTest::xdotool(const QStringList& arguments, KeysHandled handled)
{
    if (!orca_->waitUntilIdle())
        return false;
    const OrcaProgress before = orca_->progress();
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // The game keeps answering while the keys travel through Orca.
    const bool done = runUntil([&] { return xdotool.state() == QProcess::NotRunning; }, kPatienceMs);
    if (!done || xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        qWarning("xdotool %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 xdotool.readAllStandardError().constData());
        return false;
    }
    if (!orca_->waitForKeys(before, handled)) {
        qWarning("after xdotool %s", qPrintable(arguments.join(QLatin1Char(' '))));
        return false;
    }
    sinceKeys_.start();
    return true;
}

void OrcaTest::waitOutDoublePress()
{
    constexpr qint64 doublePressMs = 500 + 100;  // Orca's own, and a margin
    const qint64 left = doublePressMs - sinceKeys_.elapsed();
    if (left > 0)
        (void)runUntil([] { return false; }, static_cast<int>(left));
}

bool OrcaTest::arrowTo(const Game& game, ControlId place)
{
    if (focusedPlace(game) == place)
        return true;
    for (int step = 0; step < 16; ++step) {
        const std::optional<Direction> arrow = arrowToward(game, place);
        if (!arrow)
            break;
        const std::optional<ControlId> before = focusedPlace(game);
        if (!keys({QString::fromLatin1(arrowName(*arrow))}) ||
            !runUntil([&] { return focusedPlace(game) != before; }, kPatienceMs))
            return false;
    }
    return focusedPlace(game) == place && orca_->waitToHear(heard(game.form, place));
}

bool OrcaTest::walkTo(const Game& game, ControlId place)
{
    const std::optional<ControlId> from = focusedPlace(game);
    if (!from)
        return false;
    if (*from == place)
        return true;
    const Control& at = control(game.form, *from);
    const Control& goal = control(game.form, place);
    const Direction arrow = at.top != goal.top    ? (at.top < goal.top ? Direction::Down : Direction::Up)
                            : at.left < goal.left ? Direction::Right
                                                  : Direction::Left;
    return keys({QString::fromLatin1(arrowName(arrow))}) &&
           runUntil([&] { return focusedPlace(game) == place; }, kPatienceMs);
}

bool OrcaTest::carry(const Game& game, const std::vector<std::pair<int, int>>& moves)
{
    for (const auto& [panel, slot] : moves) {
        const ControlId slotPlace{Role::Img2, slot};
        if (!arrowTo(game, {Role::Img1, panel}) || !keys({QStringLiteral("space")}) ||
            !runUntil([&] { return heldByKey(game); }, kPatienceMs) || !orca_->waitToHear(taken(panel)) ||
            !arrowTo(game, slotPlace) || !keys({QStringLiteral("Return")}) ||
            !runUntil([&] { return panelOnSlot(game.form, slot) == panel; }, kPatienceMs) ||
            !orca_->waitToHear(laid(game.form, panel, slot)))
            return false;
    }
    return true;
}

bool OrcaTest::readWindow()
{
    // The second press makes a double press only if Orca meets it within
    // half a second of the first; on a slow machine the command the first
    // runs can take longer, and then the pair is pressed once more.
    for (int pair = 0; pair < 3; ++pair) {
        waitOutDoublePress();
        orca_->forget();
        const int readings = orca_->progress().flatReviewReadings;
        if (!keys({QStringLiteral("KP_Add"), QStringLiteral("KP_Add")}))
            return false;
        if (orca_->progress().flatReviewReadings > readings) {
            const QString last = QStringLiteral("解答");
            return orca_->waitFor([&last](const QString& said) { return said == last; },
                                  "the last button in flat review");
        }
        qInfo("Orca took the number pad's plus twice as two single presses");
    }
    return false;
}

void OrcaTest::orcaSpeaksTheBoardFromTheFirstLevelIntoTheSecond()
{
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    GameWindow& w = f.window();
    Player& p = f.player();
    const Controls& c = f.controls();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    OrcaSpeech& orca = *orca_;

    // The beginner board: Orca meets the window with Start focused.
    QVERIFY(orca.waitToHearButton(QStringLiteral("スタート")));
    orca.print("the beginner board");

    // Memorising: the message is spoken, and reading the window gives
    // every picture with the name under it.
    orca.forget();
    QVERIFY(keys({QStringLiteral("Return")}));
    QVERIFY(orca.waitToHear(lines(MsgMemorize)));
    std::map<int, std::string> memorised;
    for (int i = 0; i < kPictures; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (c.img1[u].shown)
            memorised[i] = c.lbl1[u].caption;
    }
    QCOMPARE(memorised.size(), std::size_t{3});
    orca.print("memorising");
    QVERIFY(readWindow());
    for (const auto& [picture, name] : memorised)
        QVERIFY(orca.waitToHear(pictureName(picture) + QStringLiteral("、") + text(name)));
    orca.print("reading the window while memorising");

    // The challenge: the new message is spoken, the board takes the focus
    // with every button disabled, and "where am I" (the number pad's
    // Enter) answers with the place the focus stands on.
    orca.forget();
    p.memorise();
    QVERIFY(keys({QStringLiteral("Return")}));
    QVERIFY(orca.waitToHear(lines(MsgPlacePanels)));
    QVERIFY(focusedPlace(f.game()));
    const QString firstPlace = heard(f.game().form, *focusedPlace(f.game()));
    QVERIFY(orca.waitToHear(firstPlace));
    orca.forget();
    const std::optional<ControlId> askedAt = focusedPlace(f.game());
    waitOutDoublePress();
    QVERIFY(keys({QStringLiteral("KP_Enter")}));
    QVERIFY(orca.waitToHear(firstPlace));
    QVERIFY(focusedPlace(f.game()) == askedAt);
    QVERIFY(!heldByKey(f.game()));
    QVERIFY(!orca.heard().join(QLatin1Char(' ')).contains(QStringLiteral("チャレンジ")));
    orca.print("the challenge");

    // The panels carried with the keys, each pick-up and each drop spoken;
    // every slot filled: the last drop and the message, and Answer takes
    // the focus.
    orca.forget();
    QVERIFY(carry(f.game(), scoringDrops(f.game())));
    QVERIFY(orca.waitToHear(lines(MsgAllPlaced)));
    QVERIFY(orca.waitToHearButton(QStringLiteral("解答")));
    orca.print("the panels carried, every slot filled");

    // Tab from Answer into the board speaks the place the focus lands on,
    // and Tab again goes back to Answer.
    orca.forget();
    QVERIFY(keys({QStringLiteral("Tab")}));
    QVERIFY(runUntil([&] { return w.board()->hasFocus(); }, kPatienceMs));
    QVERIFY(focusedPlace(f.game()));
    QVERIFY(orca.waitToHear(heard(f.game().form, *focusedPlace(f.game()))));
    orca.print("Tab into the board");
    orca.forget();
    QVERIFY(keys({QStringLiteral("Tab")}));
    QVERIFY(orca.waitToHearButton(QStringLiteral("解答")));

    // The answer: the message with the score, then every slot says it is right.
    orca.forget();
    QVERIFY(keys({QStringLiteral("Return")}));
    const LevelRow first = *LevelTable(1);
    QVERIFY(orca.waitToHear(lines(MsgLevelCleared(first.name, first.nextName)) + QStringLiteral("\n正解 3/ 3")));
    QVERIFY(orca.waitToHearButton(QStringLiteral("スタート")));
    orca.print("the answer");
    QVERIFY(readWindow());
    for (const auto& [picture, name] : memorised)
        QVERIFY(orca.waitToHear(text(name) + QStringLiteral("の解答欄、") + pictureName(picture) +
                                QStringLiteral("、正解")));
    orca.print("reading the window after the answer");

    // The second level, learnt by ear: Tab from Challenge into the board,
    // and the arrows walk the six pictures, each named with the name under
    // it, while the level's 20 s run.
    orca.forget();
    QVERIFY(keys({QStringLiteral("Return")}));
    QVERIFY(orca.waitToHear(lines(MsgMemorize)));
    QElapsedTimer memorising;
    memorising.start();
    QVERIFY(keys({QStringLiteral("Tab")}));
    QVERIFY(runUntil([&] { return w.board()->hasFocus(); }, kPatienceMs));
    const std::vector<ControlId> pictures = keyPlaces(f.game());
    QCOMPARE(pictures.size(), std::size_t{6});
    for (ControlId place : pictures)
        QVERIFY(place.role == Role::Img1);
    // Row by row, the second from its right end, so each step is one arrow.
    std::vector<ControlId> walk(pictures.begin(), pictures.begin() + 3);
    walk.insert(walk.end(), pictures.rbegin(), pictures.rbegin() + 3);
    for (ControlId place : walk) {
        QVERIFY(walkTo(f.game(), place));
        const auto u = static_cast<std::size_t>(place.index);
        QVERIFY(orca.waitToHear(pictureName(place.index) + QStringLiteral("、") + text(c.lbl1[u].caption)));
    }
    const qint64 walked = memorising.elapsed();
    QCOMPARE(c.lblMsg.caption, std::string(MsgMemorize));
    // The speech ends at once on the silent device, so this is the game's
    // and Orca's own time, not a listening time.
    qInfo("The six pictures walked and spoken in %lld ms, the speech itself not counted",
          static_cast<long long>(walked));
    QVERIFY(walked < 20000);
    orca.print("the second level memorised by ear");

    // The memorise time runs out, and two pictures are swapped.
    orca.forget();
    p.memorise();
    while (c.lblMsg.caption != MsgPlacePanels)
        p.tick();
    QVERIFY(orca.waitToHear(lines(MsgPlacePanels)));
    orca.print("the second level's challenge");

    // Space takes the picture up, and says so; "where am I" tells it is
    // held; Escape sends it home, and says so.
    orca.forget();
    const std::optional<ControlId> start = focusedPlace(f.game());
    QVERIFY(start && start->role == Role::Img1);
    const int heldFirst = start->index;
    QVERIFY(keys({QStringLiteral("space")}));
    QVERIFY(runUntil([&] { return heldByKey(f.game()); }, kPatienceMs));
    QVERIFY(orca.waitToHear(taken(heldFirst)));
    waitOutDoublePress();
    QVERIFY(keys({QStringLiteral("KP_Enter")}));
    QVERIFY(orca.waitToHear(pictureName(heldFirst) + QStringLiteral("を持っています")));
    QVERIFY(keys({QStringLiteral("Escape")}));
    QVERIFY(runUntil([&] { return !heldByKey(f.game()); }, kPatienceMs));
    QVERIFY(orca.waitToHear(sentHome(heldFirst)));
    // Asked again once it is home, the place no longer tells a held picture
    // (a reader that keeps what it read once must not go on saying it).
    waitOutDoublePress();
    QVERIFY(keys({QStringLiteral("KP_Enter")}));
    QVERIFY(orca.waitToHear(heard(f.game().form, *start)));
    QVERIFY(orca.waitUntilIdle());
    bool home = false;
    for (const QString& said : orca.heard()) {
        QVERIFY2(!home || !said.contains(QStringLiteral("を持っています")), qPrintable(said));
        home = home || said.contains(sentHome(heldFirst));
    }
    orca.print("a picture taken up, asked after and sent home");

    // A drop on a slot that holds another picture: the held one goes home,
    // and Orca names it.
    orca.forget();
    const std::vector<std::pair<int, int>> drops = scoringDrops(f.game(), true);
    QVERIFY(carry(f.game(), {drops.front()}));
    const int refused = drops[1].first;
    QVERIFY(arrowTo(f.game(), {Role::Img1, refused}));
    QVERIFY(keys({QStringLiteral("space")}));
    QVERIFY(runUntil([&] { return heldByKey(f.game()); }, kPatienceMs));
    QVERIFY(arrowTo(f.game(), {Role::Img2, drops.front().second}));
    QVERIFY(keys({QStringLiteral("Return")}));
    QVERIFY(runUntil([&] { return !heldByKey(f.game()); }, kPatienceMs));
    QVERIFY(orca.waitToHear(QStringLiteral("ここには置けません。") + sentHome(refused)));
    orca.print("a drop refused");

    // The rest carried, two pictures swapped: the result names the wrong
    // slots after the message and the score.
    orca.forget();
    QVERIFY(carry(f.game(), std::vector<std::pair<int, int>>(drops.begin() + 1, drops.end())));
    QVERIFY(orca.waitToHear(lines(MsgAllPlaced)));
    QVERIFY(keys({QStringLiteral("Return")}));
    std::vector<ControlId> wrongSlots{{Role::Img2, drops[0].second}, {Role::Img2, drops[1].second}};
    wrongSlots = inReadingOrder(f.game().form, wrongSlots);
    QVERIFY(orca.waitToHear(lines(MsgMissed) + QStringLiteral("\n正解 4/ 6\n不正解：") +
                            text(nameUnder(f.game().form, wrongSlots[0])) + QStringLiteral("、") +
                            text(nameUnder(f.game().form, wrongSlots[1]))));
    orca.print("the second level");
    QVERIFY(readWindow());
    QVERIFY(orca.waitToHear(QStringLiteral("、不正解")));
    int wrong = 0;
    for (const QString& said : orca.heard())
        wrong += static_cast<int>(said.count(QStringLiteral("、不正解")));
    QCOMPARE(wrong, 2);
    orca.print("reading the window after a miss");
}

void OrcaTest::theHelpIsReadLineByLine()
{
    WindowFixture f(42);
    QVERIFY(QFile::copy(QStringLiteral(RUKIMO_HELP_DOCUMENT), f.dir().file(QStringLiteral("Rukimo.html"))));
    QVERIFY(f.openPastTitle());
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    OrcaSpeech& orca = *orca_;
    QVERIFY(orca.waitToHearButton(QStringLiteral("スタート")));

    // F1: Orca meets a text and reads the line the caret is on, not the
    // whole help at once.
    orca.forget();
    // F1 is the game's shortcut, taken before Qt's bridge sees the press:
    // Orca only sees the key released.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F1")}, {0, 1, 0}));
    QVERIFY(orca.waitToHear(QStringLiteral("read only text")));
    QVERIFY(orca.waitToHear(QStringLiteral("ルキモの遊び方")));
    QTextBrowser* browser = f.window().helpWindow()->browser();
    QVERIFY(browser->hasFocus());
    for (const QString& said : orca.heard())
        QVERIFY2(said.size() < 100, qPrintable(said));
    orca.print("the help opened");

    // Down speaks each line on screen, into the level table, where each
    // row is one line, its cells joined by 「、」, with no frame marks.
    auto lineAtCaret = [browser] {
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(browser)->textInterface();
        int start = -1;
        int end = -1;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end).trimmed();
    };
    orca.forget();
    QStringList rows;
    for (int down = 0; down < 40 && rows.size() < 3; ++down) {
        const int before = browser->textCursor().position();
        QVERIFY(keys({QStringLiteral("Down")}));
        QVERIFY(runUntil([&] { return browser->textCursor().position() != before; }, kPatienceMs));
        const QString line = lineAtCaret();
        if (!line.isEmpty())
            QVERIFY(orca.waitToHear(line));
        if (browser->textCursor().currentTable())
            rows << line;
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("レベル、絵の数、覚える時間"), QStringLiteral("初級、3枚、5秒"),
                                QStringLiteral("中級、6枚、20秒")}));
    for (const QString& said : orca.heard()) {
        QVERIFY2(!said.contains(QChar(0xfdd0)) && !said.contains(QChar(0xfdd1)), qPrintable(said));
        QVERIFY2(said.size() < 100, qPrintable(said));
    }
    orca.print("reading down into the table");

    // Control+End: the last line, spoken while Control is still held.
    orca.forget();
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("Control_L"), QStringLiteral("key"),
                     QStringLiteral("End")},
                    {2, 1, 0}));
    const bool atEnd = runUntil([browser] { return browser->textCursor().atEnd(); }, kPatienceMs);
    const bool heardLast = atEnd && orca.waitToHear(lineAtCaret());
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("Control_L")}, {0, 1, 0}));
    QVERIFY(atEnd);
    QVERIFY(heardLast);
    orca.print("the end of the help");
}

QTEST_MAIN(OrcaTest)
#include "orca_test.moc"
