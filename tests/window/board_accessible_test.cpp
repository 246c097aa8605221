// The board as assistive technology reads it in the same process: the
// children of the board view, their names, roles and rectangles at each
// phase, and the announcements of a change.

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "core/level_table.h"
#include "core/messages.h"
#include "support/text.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/board_view.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

QAccessibleInterface* boardInterface(WindowFixture& f)
{
    return QAccessible::queryAccessibleInterface(f.window().board());
}

std::vector<QAccessibleInterface*> childrenOf(QAccessibleInterface* parent)
{
    std::vector<QAccessibleInterface*> list;
    for (int i = 0; i < parent->childCount(); ++i)
        list.push_back(parent->child(i));
    return list;
}

QStringList names(QAccessibleInterface* parent)
{
    QStringList list;
    for (QAccessibleInterface* child : childrenOf(parent))
        list << (child ? child->text(QAccessible::Name) : QStringLiteral("<null>"));
    return list;
}

QRect onScreen(WindowFixture& f, const Control& c)
{
    return {f.window().board()->mapToGlobal(QPoint(static_cast<int>(c.left), static_cast<int>(c.top))),
            QSize(c.width, c.height)};
}

// The child standing exactly on a control's rectangle with the given role.
// A panel lying on a slot has the slot's rectangle; the slots are read
// after every picture, so `last` picks the slot.
QAccessibleInterface* childOn(WindowFixture& f, const Control& c, QAccessible::Role role, bool last = false)
{
    QAccessibleInterface* found = nullptr;
    for (QAccessibleInterface* child : childrenOf(boardInterface(f))) {
        if (child->role() == role && child->rect() == onScreen(f, c)) {
            found = child;
            if (!last)
                break;
        }
    }
    return found;
}

QAccessibleInterface* slotOn(WindowFixture& f, const Control& slot)
{
    return childOn(f, slot, QAccessible::Graphic, true);
}

QString pictureName(int picture)
{
    return text(kNames[static_cast<std::size_t>(picture)]) + QStringLiteral("の絵");
}

// A picture with the name standing under it.
QString namedPicture(int picture, const std::string& name)
{
    return pictureName(picture) + QStringLiteral("、") + text(name);
}

// The name under the slot, what lies on it, and once answered whether it
// is right.
QString slotName(const std::string& name, const QString& lying, const QString& verdict = {})
{
    QString s = text(name) + QStringLiteral("の解答欄、") + lying;
    return verdict.isEmpty() ? s : s + QStringLiteral("、") + verdict;
}

// The shown slot label standing under a frame.
const Control* labelUnder(const Controls& c, const Control& frame)
{
    for (const Control& label : c.lbl2) {
        if (label.shown && label.left == frame.left && label.top == frame.top + 60)
            return &label;
    }
    return nullptr;
}

QString lines(std::string_view message)
{
    return text(message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// What the board announced, as a reader hears it.
struct Heard {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    QVariant value;
};

std::vector<Heard>& heard()
{
    static std::vector<Heard> list;
    return list;
}

void listen(QAccessibleEvent* event)
{
    QAccessibleInterface* iface = event->accessibleInterface();
    QVariant value;
    if (event->type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    heard().push_back({event->type(), iface ? iface->role() : QAccessible::NoRole,
                       iface ? iface->text(QAccessible::Name) : QString(), value});
}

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
    void theAnswerShowsTheScoreAndTheMemorisedNames();
    void aPointFindsTheTopmostChild();
    void changesAreAnnounced();
};

void BoardAccessibleTest::initTestCase()
{
    prepareApplication(*qApp);
    // Outside the offscreen platform, Qt's AT-SPI bridge comes up once
    // the accessibility bus answers.
    if (!qEnvironmentVariableIsEmpty("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") && QGuiApplication::platformName() != "offscreen") {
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
    const QStringList expected{lines(MsgBeginnerReady), QStringLiteral("初級"), QStringLiteral("正解"), QStringLiteral("0"),
                               pictureName(0), pictureName(1), pictureName(2),
                               QStringLiteral("解答欄、空き"), QStringLiteral("解答欄、空き"), QStringLiteral("解答欄、空き"),
                               QStringLiteral("スタート"), QStringLiteral("解答"), QStringLiteral("チャレンジ")};
    QCOMPARE(names(board), expected);

    const std::vector<QAccessibleInterface*> list = childrenOf(board);
    const Controls& c = f.controls();
    QCOMPARE(list[0]->role(), QAccessible::StaticText);
    QCOMPARE(list[0]->rect(), onScreen(f, c.lblMsg));
    QCOMPARE(list[1]->rect(), onScreen(f, c.lblLevel));
    QCOMPARE(list[3]->rect(), onScreen(f, c.lblScore));
    QCOMPARE(list[4]->role(), QAccessible::Graphic);
    QCOMPARE(list[4]->rect(), onScreen(f, c.img1[0]));
    QCOMPARE(list[7]->rect(), onScreen(f, c.img2[0]));
    for (std::size_t i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i]->parent(), board);
        QCOMPARE(board->indexOfChild(list[i]), static_cast<int>(i));
    }

    QCOMPARE(list[10]->role(), QAccessible::Button);
    QVERIFY(!list[10]->state().disabled);
    QVERIFY(list[10]->state().focused);
    QVERIFY(list[11]->state().disabled);
    QVERIFY(list[12]->state().disabled);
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
}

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
        const int slot = p.slotAboveName(label.caption);
        QVERIFY(slot >= 0);
        QAccessibleInterface* s = slotOn(f, c.img2[static_cast<std::size_t>(slot)]);
        QVERIFY(s);
        QCOMPARE(s->text(QAccessible::Name), slotName(label.caption, QStringLiteral("空き")));
    }

    int panel = 0;
    while (!c.img1[static_cast<std::size_t>(panel)].shown)
        ++panel;
    p.drag(panel, p.centreOfSlot(4));
    const Control* under = labelUnder(c, c.img2[4]);
    QVERIFY(under);
    QAccessibleInterface* filled = slotOn(f, c.img2[4]);
    QVERIFY(filled);
    QCOMPARE(filled->text(QAccessible::Name), slotName(under->caption, pictureName(panel)));
    QAccessibleInterface* onTop = childOn(f, c.img2[4], QAccessible::Graphic);
    QCOMPARE(onTop->text(QAccessible::Name), namedPicture(panel, under->caption));  // the slot's name shows under it
}

void BoardAccessibleTest::theAnswerShowsTheScoreAndTheMemorisedNames()
{
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    Player& p = f.player();
    p.press(Role::CmndStart);
    p.memorise();
    std::vector<std::pair<int, std::string>> memorised;
    const Controls& c = f.controls();
    for (int i = 0; i < kPictures; ++i) {
        if (c.img1[static_cast<std::size_t>(i)].shown)
            memorised.emplace_back(i, c.lbl1[static_cast<std::size_t>(i)].caption);
    }
    p.press(Role::CmndCharenge);
    p.placeAll(true);
    p.press(Role::CmndKaito);

    QAccessibleInterface* score = childOn(f, c.lblScore, QAccessible::StaticText);
    QVERIFY(score);
    QCOMPARE(score->text(QAccessible::Name), QStringLiteral("1/ 3"));
    QVERIFY(score->valueInterface());
    QCOMPARE(score->valueInterface()->currentValue().toInt(), 1);
    QCOMPARE(score->valueInterface()->maximumValue().toInt(), 3);

    // The memorised layout stands again on the left, each copy with its name.
    for (const auto& [i, name] : memorised) {
        QAccessibleInterface* copy = childOn(f, c.img1[static_cast<std::size_t>(i + kPictures)], QAccessible::Graphic);
        QVERIFY(copy);
        QCOMPARE(copy->text(QAccessible::Name), namedPicture(i, name));
    }

    // Each slot says whether the picture on it lies above its own name:
    // the two swapped pictures do not.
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
    }
    QCOMPARE(right, 1);
    QCOMPARE(wrong, 2);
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
    auto at = [&](QPoint local) {
        const QPoint global = f.window().board()->mapToGlobal(local);
        QAccessibleInterface* child = board->childAt(global.x(), global.y());
        return child ? child->text(QAccessible::Name) : QString();
    };
    QCOMPARE(at(p.centreOfSlot(4)), namedPicture(panel, labelUnder(f.controls(), f.controls().img2[4])->caption));  // the panel covers its slot
    QCOMPARE(at(QPoint(20, 12)), lines(MsgPlacePanels));
    QCOMPARE(at(f.window().button(Role::CmndKaito)->geometry().center()), QStringLiteral("解答"));
    QCOMPARE(at(QPoint(300, 440)), QString());  // the bare background
}

void BoardAccessibleTest::changesAreAnnounced()
{
    if (!QAccessible::isActive())
        QSKIP("No assistive technology is active on this platform (the offscreen platform has none); "
              "the accessibility session runs this case.");
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    boardInterface(f);
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(listen);
    heard().clear();
    Player& p = f.player();

    p.press(Role::CmndStart);
    QVERIFY(wasHeard(QAccessible::NameChanged, lines(MsgMemorize)));
    QVERIFY(wasHeard(QAccessible::ObjectReorder, QString()));
    p.memorise();
    p.press(Role::CmndCharenge);
    QVERIFY(wasHeard(QAccessible::NameChanged, lines(MsgPlacePanels)));
    p.placeAll();
    p.press(Role::CmndKaito);
    QVERIFY(wasHeard(QAccessible::NameChanged, QStringLiteral("3/ 3")));
    QVERIFY(wasHeard(QAccessible::ValueChanged, QStringLiteral("3/ 3"), 3));
    // Each new message once, the score with the answer's.
    const LevelRow first = *LevelTable(1);
    QCOMPARE(notices(), (QStringList{lines(MsgMemorize), lines(MsgPlacePanels), lines(MsgAllPlaced),
                                     lines(MsgLevelCleared(first.name, first.nextName)) + QStringLiteral("\n正解 3/ 3")}));

    heard().clear();
    p.press(Role::CmndStart);
    QVERIFY(wasHeard(QAccessible::NameChanged, text(LevelTable(2)->name)));
    QVERIFY(wasHeard(QAccessible::NameChanged, QStringLiteral("0")));
    QCOMPARE(notices(), QStringList{lines(MsgMemorize)});  // the score of a new board is not news
    QAccessible::installUpdateHandler(before);
}

QTEST_MAIN(BoardAccessibleTest)
#include "board_accessible_test.moc"
