// The board as assistive technology reads it in the same process: the
// children of the board view, their names, roles and rectangles at each
// phase, and the announcements of a change.

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "core/board_relations.h"
#include "core/layout.h"
#include "core/level_table.h"
#include "core/keyboard_placement.h"
#include "core/messages.h"
#include "support/arrow_keys.h"
#include "support/picture_name.h"
#include "support/text.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/board_view.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// Qt keeps the interface in its cache and owns it, so callers must not delete it. It is the root
// for the child lookups below.
QAccessibleInterface* boardInterface(WindowFixture& f)
{
    return QAccessible::queryAccessibleInterface(f.window().board());
}

// The index order is the order in which a reader goes through the board, so the tests compare
// positions in this list. An entry may be null, and the list is a snapshot: it is taken again
// after a change.
std::vector<QAccessibleInterface*> childrenOf(QAccessibleInterface* parent)
{
    std::vector<QAccessibleInterface*> list;
    for (int i = 0; i < parent->childCount(); ++i)
        list.push_back(parent->child(i));
    return list;
}

// A null child gets a visible placeholder, so a comparison reports the gap at its place instead of
// crashing.
QStringList names(QAccessibleInterface* parent)
{
    QStringList list;
    for (QAccessibleInterface* child : childrenOf(parent))
        list << (child ? child->text(QAccessible::Name) : QStringLiteral("<null>"));
    return list;
}

// The child standing exactly on a control's rectangle with the given role.
// A panel lying on a slot has the slot's rectangle; the slots are read
// after every picture, so `last` picks the slot.
QAccessibleInterface* childOn(WindowFixture& f, const Control& c, QAccessible::Role role, bool last = false)
{
    QAccessibleInterface* found = nullptr;
    for (QAccessibleInterface* child : childrenOf(boardInterface(f))) {
        if (child->role() == role && child->rect() == onScreen(f.window(), c)) {
            found = child;
            if (!last)
                break;
        }
    }
    return found;
}

// Pictures and slots share the role Graphic, so the role cannot tell them apart and the last match
// is asked for. On an empty slot the first match is also the last.
QAccessibleInterface* slotOn(WindowFixture& f, const Control& slot)
{
    return childOn(f, slot, QAccessible::Graphic, true);
}

// A picture with the name standing under it.
QString namedPicture(int picture, const std::string& name)
{
    // The part before 、 comes from the picture's number and the part after it from the caption, so
    // the two can be checked independently.
    return pictureName(picture) + QStringLiteral("、") + text(name);
}

// The name under the slot, what lies on it, and once answered whether it
// is right.
QString slotName(const std::string& name, const QString& lying, const QString& verdict = {})
{
    // With name A, the lying part Bの絵 and the verdict 正解 this gives Aの解答欄、Bの絵、正解. Before the
    // answer the verdict is empty and its comma goes with it.
    QString s = text(name) + QStringLiteral("の解答欄、") + lying;
    return verdict.isEmpty() ? s : s + QStringLiteral("、") + verdict;
}

// The shown slot label standing under a frame.
const Control* labelUnder(const Controls& c, const Control& frame)
{
    // A label belongs to the frame exactly 60 above it with the same left edge: a frame at top 100
    // goes with a label at top 160. Hidden labels are passed over, and null means that no shown
    // label stands there.
    for (const Control& label : c.lbl2) {
        if (label.shown && label.left == frame.left && label.top == frame.top + 60)
            return &label;
    }
    return nullptr;
}

// What the board announced, as a reader hears it.
struct Heard {
    // The fields are copies taken while the event is being handled, so an entry keeps the name as
    // it was then, even if the object changes or goes away later. The value is valid for
    // ValueChanged alone.
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QVariant value;
};

// The update handler is a plain function pointer with no room for a context, so the events go into
// this one static list. It outlives a test case, so a case clears it before the step whose events
// it checks.
std::vector<Heard>& heard()
{
    static std::vector<Heard> list;
    return list;
}

// Installed as Qt's update handler, it is called for the accessibility events of the process. An
// event may come without an interface, which is recorded as NoRole with an empty name.
void listen(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    QVariant value;
    // The cast is valid for this event type alone; other events have no value to read.
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    heard().push_back({event->type(), iface ? iface->role() : QAccessible::NoRole,
                       iface ? iface->text(QAccessible::Name) : QString(), value});
}

// Asks whether a matching event came at least once since the list was cleared; order and
// repetition do not count. An invalid value matches anything, so wasHeard(type, name) leaves the
// value open, while passing 3 demands it.
bool wasHeard(QAccessible::Event type, const QString& name, const QVariant& value = {})
{
    for (const Heard& h : heard()) {
        if (h.type == type && h.name == name && (!value.isValid() || h.value == value))
            return true;
    }
    return false;
}

// The notices that appeared, in order: what a screen reader speaks
// wherever the focus is.
QStringList notices()
{
    QStringList said;
    for (const Heard& h : heard()) {
        // The same event type also comes from ordinary objects that appear, so the role is needed
        // to pick out the notices.
        if (h.type == QAccessible::ObjectShow && h.role == QAccessible::Notification)
            said << h.name;
    }
    return said;
}

}  // namespace

class BoardAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theBeginnerBoardReadsInOrder();
    void memorisingShowsEachPictureWithTheNameUnderIt();
    void slotsCarryTheirNamesAndWhatLiesOnThem();
    void picturesAreReadRowByRowAtHomeThenOnTheAnswerGridThenTheSlots_data();
    void picturesAreReadRowByRowAtHomeThenOnTheAnswerGridThenTheSlots();
    void theAnswerShowsTheScoreAndTheMemorisedNames_data();
    void theAnswerShowsTheScoreAndTheMemorisedNames();
    void aPointFindsTheTopmostChild();
    void theHeldPictureIsInTheNameOfEveryPlace();
    void tabIntoTheBoardTellsThePlace();
    void changesAreAnnounced();
    void theKeyboardsPlaceAndWhatComesOntoItAreAnnounced();
};

void BoardAccessibleTest::initTestCase()
{
    prepareApplication(*qApp);
    // Outside the offscreen platform, Qt's AT-SPI bridge comes up once
    // the accessibility bus answers.
    if (!qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") &&
        QGuiApplication::platformName() != "offscreen") {
        // A window opened just to bring accessibility up. The case then waits up to 10 seconds, so
        // that the cases on announcements, which ask isActive() once at their start, find it
        // already on.
        WindowFixture f;
        QVERIFY(f.open());
        QVERIFY(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    }
}

void BoardAccessibleTest::theBeginnerBoardReadsInOrder()
{
    WindowFixture f;
    QVERIFY(f.openPastTitle());
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QAccessibleInterface* board = boardInterface(f);
    QVERIFY(board);
    const QStringList expected{lines(MsgBeginnerReady), QStringLiteral("初級"),
                               QStringLiteral("正解"),  QStringLiteral("0"),
                               pictureName(0),          pictureName(1),
                               pictureName(2),          QStringLiteral("スタート"),
                               QStringLiteral("解答"),  QStringLiteral("チャレンジ")};
    QCOMPARE(names(board), expected);

    const std::vector<QAccessibleInterface*> list = childrenOf(board);
    const Controls& c = f.controls();
    QCOMPARE(list[0]->role(), QAccessible::StaticText);
    QCOMPARE(list[0]->rect(), onScreen(f.window(), c.lblMsg));
    QCOMPARE(list[1]->rect(), onScreen(f.window(), c.lblLevel));
    QCOMPARE(list[3]->rect(), onScreen(f.window(), c.lblScore));
    QCOMPARE(list[4]->role(), QAccessible::Graphic);
    QCOMPARE(list[4]->rect(), onScreen(f.window(), c.img1[0]));
    for (std::size_t i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i]->parent(), board);
        QCOMPARE(board->indexOfChild(list[i]), static_cast<int>(i));
    }

    // The slots have no names yet: a reader does not meet them.
    QCOMPARE(list[7]->role(), QAccessible::Button);
    QVERIFY(!list[7]->state().disabled);
    QVERIFY(list[7]->state().focused);
    QVERIFY(list[8]->state().disabled);
    QVERIFY(list[9]->state().disabled);
}

void BoardAccessibleTest::memorisingShowsEachPictureWithTheNameUnderIt()
{
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    f.player().press(Role::CmndStart);
    const Controls& c = f.controls();
    QCOMPARE(childrenOf(boardInterface(f))[0]->text(QAccessible::Name), lines(MsgMemorize));
    int pictures = 0;
    for (int i = 0; i < kPictures; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (!c.img1[u].shown)
            continue;
        ++pictures;
        QAccessibleInterface* picture = childOn(f, c.img1[u], QAccessible::Graphic);
        QVERIFY(picture);
        QVERIFY(!c.lbl1[u].caption.empty());
        QCOMPARE(picture->text(QAccessible::Name), namedPicture(i, c.lbl1[u].caption));
    }
    QCOMPARE(pictures, 3);
    // The slots, with no names under them yet, are not met.
    int graphics = 0;
    for (QAccessibleInterface* child : childrenOf(boardInterface(f)))
        graphics += child->role() == QAccessible::Graphic;
    QCOMPARE(graphics, pictures);
    for (const Control& slot : c.img2)
        QVERIFY(!slot.shown || !slotOn(f, slot));

    // Tab from Challenge brings the keys onto the pictures, each named
    // with the name under it.
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QCOMPARE(QApplication::focusWidget(), f.window().button(Role::CmndCharenge));
    f.player().key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.window().board());
    for (int step = 0; step < 3; ++step) {
        QAccessibleInterface* focused = boardInterface(f)->focusChild();
        QVERIFY(focused && focused->role() == QAccessible::Graphic && focused->state().focusable);
        const std::optional<ControlId> place = focusedPlace(f.game());
        QVERIFY(place && place->role == Role::Img1);
        const auto u = static_cast<std::size_t>(place->index);
        QCOMPARE(focused->text(QAccessible::Name), namedPicture(place->index, c.lbl1[u].caption));
        f.player().key(Qt::Key_Right);
    }
}

// Covers the same slots twice: empty after the challenge, then one of them with a panel on it.
// Filling a slot changes two names, that of the slot and that of the panel, which now has the
// slot's caption under it.
void BoardAccessibleTest::slotsCarryTheirNamesAndWhatLiesOnThem()
{
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    Player& p = f.player();
    p.press(Role::CmndStart);
    p.memorise();
    p.press(Role::CmndCharenge);
    const Controls& c = f.controls();

    for (std::size_t u = 0; u < kPictures; ++u) {
        if (!c.img1[u].shown)
            continue;
        QAccessibleInterface* picture = childOn(f, c.img1[u], QAccessible::Graphic);
        QVERIFY(picture);
        QCOMPARE(picture->text(QAccessible::Name), pictureName(static_cast<int>(u)));  // the names are hidden now
    }
    for (const Control& label : c.lbl2) {
        if (!label.shown)
            continue;
        // The slot is found from its caption, and a negative index means that no slot stands above
        // it. The name read from the slot is then compared with that same caption.
        const int slot = p.slotAboveName(label.caption);
        QVERIFY(slot >= 0);
        QAccessibleInterface* s = slotOn(f, c.img2[static_cast<std::size_t>(slot)]);
        QVERIFY(s);
        QCOMPARE(s->text(QAccessible::Name), slotName(label.caption, QStringLiteral("空き")));
    }

    // The numbers of the shown panels depend on the deal, so the first shown one is searched for.
    // The loop relies on a running round, in which at least one is shown.
    int panel = 0;
    while (!c.img1[static_cast<std::size_t>(panel)].shown)
        ++panel;
    p.drag(panel, p.centreOfSlot(4));
    // Also confirms that slot 4 is in use at this level, since only a shown label is returned.
    const Control* under = labelUnder(c, c.img2[4]);
    QVERIFY(under);
    // Looked up after the drag, as the set of children and their names may have changed with it.
    QAccessibleInterface* filled = slotOn(f, c.img2[4]);
    QVERIFY(filled);
    QCOMPARE(filled->text(QAccessible::Name), slotName(under->caption, pictureName(panel)));
    // The same rectangle as the slot, but the first match in reading order, which is the panel
    // lying on top.
    QAccessibleInterface* onTop = childOn(f, c.img2[4], QAccessible::Graphic);
    QCOMPARE(onTop->text(QAccessible::Name), namedPicture(panel, under->caption));  // the slot's name shows under it
}

// A level has three pictures per step, so 6, 9 and 12 here. The number placed stays below that,
// which leaves panels at home to be read before those on the grid.
void BoardAccessibleTest::picturesAreReadRowByRowAtHomeThenOnTheAnswerGridThenTheSlots_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("placed");  // panels carried onto the slots, in the order of their numbers
    QTest::newRow("level 2, all at home") << 2 << 0;
    QTest::newRow("level 3, four on the answer grid") << 3 << 4;
    QTest::newRow("level 4, seven on the answer grid") << 4 << 7;
}

void BoardAccessibleTest::picturesAreReadRowByRowAtHomeThenOnTheAnswerGridThenTheSlots()
{
    QFETCH(int, level);
    QFETCH(int, placed);
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    f.state().level = static_cast<Int16>(level);
    Player& p = f.player();
    p.press(Role::CmndStart);
    p.press(Role::CmndCharenge);
    const Controls& c = f.controls();
    int slot = 0;
    for (int panel = 0, carried = 0; panel < kPictures && carried < placed; ++panel) {
        if (!c.img1[static_cast<std::size_t>(panel)].shown)
            continue;
        while (!c.img2[static_cast<std::size_t>(slot)].shown)
            ++slot;
        p.drag(panel, p.centreOfSlot(slot++));
        ++carried;
    }

    // What stands at each cell's place, walked row by row from the top,
    // left to right: the panels at home, then those on the answer grid,
    // then the slots under them.
    const auto at = [&](const auto& frames, float x, float y) -> const Control* {
        for (const Control& frame : frames) {
            if (frame.shown && frame.left == x && frame.top == y)
                return &frame;
        }
        return nullptr;
    };
    QList<QRect> home, onGrid, answerSlots;
    for (int cell = 0; cell < kPictures; cell += 3) {
        for (int column = 0; column < 3; ++column) {
            const float y = designCellY(cell);
            if (const Control* panel = at(c.img1, designHomeX(column), y))
                home << onScreen(f.window(), *panel);
            if (const Control* panel = at(c.img1, designSlotX(column), y))
                onGrid << onScreen(f.window(), *panel);
            if (const Control* s = at(c.img2, designSlotX(column), y))
                answerSlots << onScreen(f.window(), *s);
        }
    }
    QCOMPARE(home.size() + onGrid.size(), 3 * level);
    QCOMPARE(onGrid.size(), placed);
    QCOMPARE(answerSlots.size(), 3 * level);

    QList<QRect> read;
    for (QAccessibleInterface* child : childrenOf(boardInterface(f))) {
        if (child->role() == QAccessible::Graphic)
            read << child->rect();
    }
    QCOMPARE(read, home + onGrid + answerSlots);
}

// The rows cover the four levels and the outcomes none, some and all right. The rest of a row's
// slots must read as wrong, for example 2 of the 6 at level 2.
void BoardAccessibleTest::theAnswerShowsTheScoreAndTheMemorisedNames_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("correct");
    QTest::newRow("level 1, one right") << 1 << 1;
    QTest::newRow("level 2, four right") << 2 << 4;
    QTest::newRow("level 3, none right") << 3 << 0;
    QTest::newRow("level 4, all right") << 4 << 12;
}

void BoardAccessibleTest::theAnswerShowsTheScoreAndTheMemorisedNames()
{
    QFETCH(int, level);
    QFETCH(int, correct);
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    f.state().level = static_cast<Int16>(level);
    Player& p = f.player();
    p.press(Role::CmndStart);
    p.memorise();
    std::vector<std::pair<int, std::string>> memorised;
    const Controls& c = f.controls();
    for (int i = 0; i < kPictures; ++i) {
        if (c.img1[static_cast<std::size_t>(i)].shown)
            memorised.emplace_back(i, c.lbl1[static_cast<std::size_t>(i)].caption);
    }
    const int total = 3 * level;
    QCOMPARE(static_cast<int>(memorised.size()), total);
    p.press(Role::CmndCharenge);
    p.placeWithCorrect(correct);
    p.press(Role::CmndKaito);

    QAccessibleInterface* score = childOn(f, c.lblScore, QAccessible::StaticText);
    QVERIFY(score);
    QCOMPARE(score->text(QAccessible::Name), text(scoreText(correct, total)).trimmed());
    QVERIFY(score->valueInterface());
    QCOMPARE(score->valueInterface()->currentValue().toInt(), correct);
    QCOMPARE(score->valueInterface()->maximumValue().toInt(), total);

    // Each picture is met once: the memorised copy on the left, and on the
    // answer grid the slot it lies on, not the picture a second time.
    QList<QRect> rects;
    for (QAccessibleInterface* child : childrenOf(boardInterface(f))) {
        if (child->role() != QAccessible::Graphic)
            continue;
        QVERIFY2(!rects.contains(child->rect()), qPrintable(child->text(QAccessible::Name)));
        rects << child->rect();
    }
    QCOMPARE(rects.size(), 2 * total);

    // The memorised layout stands again on the left, each copy with its name.
    for (const auto& [i, name] : memorised) {
        QAccessibleInterface* copy = childOn(f, c.img1[static_cast<std::size_t>(i + kPictures)],
                                             QAccessible::Graphic);
        QVERIFY(copy);
        QCOMPARE(copy->text(QAccessible::Name), namedPicture(i, name));
    }

    // Each slot says whether the picture on it lies above its own name.
    int right = 0;
    int wrong = 0;
    for (std::size_t k = 0; k < kPictures; ++k) {
        const Control& slot = c.img2[k];
        if (!slot.shown)
            continue;
        const Control* under = labelUnder(c, slot);
        QVERIFY(under);
        int lying = -1;
        std::string ownName;
        for (const auto& [i, name] : memorised) {
            const Control& panel = c.img1[static_cast<std::size_t>(i)];
            if (panel.left == slot.left && panel.top == slot.top) {
                lying = i;
                ownName = name;
            }
        }
        QVERIFY(lying >= 0);
        const QString verdict = ownName == under->caption ? QStringLiteral("正解") : QStringLiteral("不正解");
        ++(ownName == under->caption ? right : wrong);
        QCOMPARE(slotOn(f, slot)->text(QAccessible::Name), slotName(under->caption, pictureName(lying), verdict));
        // A point on the picture lying there finds the slot that names it.
        const QPoint centre = onScreen(f.window(), slot).center();
        QAccessibleInterface* atPoint = boardInterface(f)->childAt(centre.x(), centre.y());
        QVERIFY(atPoint);
        QCOMPARE(atPoint->text(QAccessible::Name), slotName(under->caption, pictureName(lying), verdict));
    }
    QCOMPARE(right, correct);
    QCOMPARE(wrong, total - correct);
}

void BoardAccessibleTest::aPointFindsTheTopmostChild()
{
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    Player& p = f.player();
    p.press(Role::CmndStart);
    p.memorise();
    p.press(Role::CmndCharenge);
    int panel = 0;
    while (!f.controls().img1[static_cast<std::size_t>(panel)].shown)
        ++panel;
    p.drag(panel, p.centreOfSlot(4));

    QAccessibleInterface* board = boardInterface(f);
    // childAt() expects screen coordinates, so the local point is mapped first. No child at the
    // point gives an empty string, which is how the bare background is recognised below.
    auto at = [&](QPoint local) {
        const QPoint global = f.window().board()->mapToGlobal(local);
        QAccessibleInterface* child = board->childAt(global.x(), global.y());
        return child ? child->text(QAccessible::Name) : QString();
    };
    QCOMPARE(at(p.centreOfSlot(4)),
             namedPicture(panel,
                          labelUnder(f.controls(), f.controls().img2[4])->caption));  // the panel covers its slot
    QCOMPARE(at(QPoint(20, 12)), lines(MsgPlacePanels));
    // The centre of the button is in the coordinates of its parent, the board, so it can go
    // through the same mapping as the other points.
    QCOMPARE(at(f.window().button(Role::CmndKaito)->geometry().center()), QStringLiteral("解答"));
    QCOMPARE(at(QPoint(300, 440)), QString());  // the bare background
}

void BoardAccessibleTest::theHeldPictureIsInTheNameOfEveryPlace()
{
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    Player& p = f.player();
    p.key(Qt::Key_Space);
    p.key(Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), f.window().board());
    const auto places = [&] {
        std::vector<QAccessibleInterface*> list;
        for (QAccessibleInterface* child : childrenOf(boardInterface(f))) {
            if (child->role() == QAccessible::Graphic && child->state().focusable)
                list.push_back(child);
        }
        return list;
    };
    QCOMPARE(places().size(), std::size_t{6});  // three pictures at home, three slots
    std::vector<QString> names;
    for (QAccessibleInterface* place : places()) {
        names.push_back(place->text(QAccessible::Name));
        QVERIFY2(!names.back().contains(QStringLiteral("を持っています")), qPrintable(names.back()));
        QCOMPARE(place->text(QAccessible::Description), QString());
    }

    // A reader that keeps what it was told (Orca 48 keeps descriptions, so
    // the held picture is in the name) hears of every place's new name, as a
    // picture is taken up and as it goes home.
    const auto everyPlaceRenamed = [&] {
        std::size_t told = 0;
        for (const Heard& h : heard())
            told += h.type == QAccessible::NameChanged && h.role == QAccessible::Graphic;
        return told == places().size();
    };
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(listen);
    heard().clear();
    const std::optional<ControlId> taken = focusedPlace(f.game());
    QVERIFY(taken && taken->role == Role::Img1);
    p.key(Qt::Key_Space);
    QVERIFY(heldByKey(f.game()));
    const QString holding = QStringLiteral("。") + pictureName(taken->index) + QStringLiteral("を持っています");
    for (std::size_t i = 0; i < places().size(); ++i) {
        QCOMPARE(places()[i]->text(QAccessible::Name), names[i] + holding);
        QCOMPARE(places()[i]->text(QAccessible::Description), QString());
    }
    QVERIFY(boardInterface(f)->focusChild()->text(QAccessible::Name).endsWith(holding));
    if (QAccessible::isActive())
        QVERIFY(everyPlaceRenamed());

    heard().clear();
    p.key(Qt::Key_Escape);
    QVERIFY(!heldByKey(f.game()));
    for (std::size_t i = 0; i < places().size(); ++i)
        QCOMPARE(places()[i]->text(QAccessible::Name), names[i]);
    if (QAccessible::isActive())
        QVERIFY(everyPlaceRenamed());
    QAccessible::installUpdateHandler(before);
}

void BoardAccessibleTest::tabIntoTheBoardTellsThePlace()
{
    if (!QAccessible::isActive())
        QSKIP("No assistive technology is active on this platform (the offscreen platform has none); "
              "the accessibility session runs this case.");
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QAccessibleInterface* board = boardInterface(f);
    Player& p = f.player();
    p.press(Role::CmndStart);
    p.memorise();
    p.press(Role::CmndCharenge);
    p.placeAll();
    QCOMPARE(QApplication::focusWidget(), f.window().button(Role::CmndKaito));

    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(listen);
    heard().clear();
    p.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.window().board());
    // The place is told after Qt has told that the board took the focus, so
    // that a screen reader does not drop it as superseded.
    QVERIFY(QTest::qWaitFor([] {
        return !heard().empty() && heard().back().type == QAccessible::Focus &&
               heard().back().role == QAccessible::Graphic;
    }));
    QVERIFY(board->focusChild());
    QCOMPARE(heard().back().name, board->focusChild()->text(QAccessible::Name));
    QAccessible::installUpdateHandler(before);
}

void BoardAccessibleTest::changesAreAnnounced()
{
    if (!QAccessible::isActive())
        QSKIP("No assistive technology is active on this platform (the offscreen platform has none); "
              "the accessibility session runs this case.");
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    // Called for its effect: the interface exists before the handler is installed, so its creation
    // is not part of what is recorded.
    boardInterface(f);
    // Replaces the handler in place, which is kept and put back at the end. In between, the events
    // go to the list instead.
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(listen);
    // Drops what is left from an earlier case, so the exact list of notices below starts from
    // nothing.
    heard().clear();
    Player& p = f.player();

    p.press(Role::CmndStart);
    QVERIFY(wasHeard(QAccessible::NameChanged, lines(MsgMemorize)));
    // The reordering is reported for an object without a name, so the empty string is the name to
    // look for and not a wildcard.
    QVERIFY(wasHeard(QAccessible::ObjectReorder, QString()));
    p.memorise();
    p.press(Role::CmndCharenge);
    QVERIFY(wasHeard(QAccessible::NameChanged, lines(MsgPlacePanels)));
    p.placeAll();
    p.press(Role::CmndKaito);
    QVERIFY(wasHeard(QAccessible::NameChanged, QStringLiteral("3/ 3")));
    // The text and the number are told by separate events; this one has to carry the new value 3
    // along with the new name.
    QVERIFY(wasHeard(QAccessible::ValueChanged, QStringLiteral("3/ 3"), 3));
    // Each new message once, the score with the answer's.
    const LevelRow first = *LevelTable(1);
    // Compared as a whole list, so an extra, repeated or misplaced notice fails. MsgAllPlaced
    // comes from the last panel laid down, before the answer is asked for, and the last notice
    // joins message and score with a line feed.
    QCOMPARE(notices(),
             (QStringList{lines(MsgMemorize), lines(MsgPlacePanels), lines(MsgAllPlaced),
                          lines(MsgLevelCleared(first.name, first.nextName)) + QStringLiteral("\n正解 3/ 3")}));

    // A new start after a cleared level leads to level 2, and the fresh list shows what that start
    // alone announces.
    heard().clear();
    p.press(Role::CmndStart);
    QVERIFY(wasHeard(QAccessible::NameChanged, text(LevelTable(2)->name)));
    QVERIFY(wasHeard(QAccessible::NameChanged, QStringLiteral("0")));
    QCOMPARE(notices(), QStringList{lines(MsgMemorize)});  // the score of a new board is not news
    QAccessible::installUpdateHandler(before);
}

void BoardAccessibleTest::theKeyboardsPlaceAndWhatComesOntoItAreAnnounced()
{
    if (!QAccessible::isActive())
        QSKIP("No assistive technology is active on this platform (the offscreen platform has none); "
              "the accessibility session runs this case.");
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QAccessibleInterface* board = boardInterface(f);
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(listen);
    Player& p = f.player();
    p.key(Qt::Key_Space);
    p.key(Qt::Key_Space);
    QCOMPARE(QApplication::focusWidget(), f.window().board());
    p.key(Qt::Key_Space);
    QVERIFY(heldByKey(f.game()));

    // The focus moving onto an empty slot is told with the slot's name and
    // the picture held.
    heard().clear();
    int slot = 0;
    while (!f.controls().img2[static_cast<std::size_t>(slot)].shown)
        ++slot;
    QVERIFY(arrowTo(p, f.game(), {Role::Img2, slot}));
    QVERIFY(board->focusChild());
    const QString emptySlot = board->focusChild()->text(QAccessible::Name);
    QVERIFY2(emptySlot.endsWith(QStringLiteral("空き。") + pictureName(f.game().pickUp->panel) +
                                QStringLiteral("を持っています")),
             qPrintable(emptySlot));
    QVERIFY(wasHeard(QAccessible::Focus, emptySlot));

    // The panel laid there changes the slot's name to what it holds now; a
    // notice names the picture and the slot, and the focus moves on to the
    // next picture at home, which is told.
    heard().clear();
    const int held = f.game().pickUp->panel;
    p.key(Qt::Key_Space);
    QVERIFY(panelOnSlot(f.game().form, slot) == held);
    QAccessibleInterface* filledSlot = slotOn(f, f.controls().img2[static_cast<std::size_t>(slot)]);
    QVERIFY(filledSlot);
    QVERIFY(filledSlot->text(QAccessible::Name) != emptySlot);
    QCOMPARE(focusedPlace(f.game())->role, Role::Img1);
    QVERIFY(board->focusChild());
    const QString next = board->focusChild()->text(QAccessible::Name);
    QVERIFY(wasHeard(QAccessible::Focus, next));
    QCOMPARE(notices(), QStringList{pictureName(held) + QStringLiteral("を") +
                                    text(nameUnder(f.game().form, {Role::Img2, slot})) +
                                    QStringLiteral("の解答欄に置きました\n") + next});
    QAccessible::installUpdateHandler(before);
}

QTEST_MAIN(BoardAccessibleTest)
#include "board_accessible_test.moc"
