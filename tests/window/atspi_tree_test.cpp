// The real game read by a real assistive-technology client: a pyatspi
// script reads the window's accessible tree over AT-SPI at the beginner
// board, while memorising, after the challenge and after the answer, and
// the test checks that it found what the player sees. Runs inside
// accessibility_session.sh, which gives it a bus, an X server and Qt's
// AT-SPI bridge.

#include <QAccessible>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "core/level_table.h"
#include "core/messages.h"
#include "support/picture_name.h"
#include "support/text.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/board_view.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// One object of the accessible tree, filled from one JSON line of the client's output. The
// defaults stand for keys the client left out: depth 0, empty strings and lists, a null rectangle
// and an invalid value. The depth serves the indentation of the log; the checks go by role and
// name.
struct Node {
    int depth = 0;
    QString role, name, description;
    QStringList states;
    QRect rect;
    QVariant value;
    QStringList keys;
};

// Gives the first node, in the order the client printed them, whose role and name both match
// exactly, or null. The pointer leads into the vector, so it holds only until the next read()
// clears that vector; after each phase a node has to be looked up again.
const Node* find(const std::vector<Node>& nodes, const QString& role, const QString& name)
{
    for (const Node& n : nodes) {
        if (n.role == role && n.name == name)
            return &n;
    }
    return nullptr;
}

// Null gives false, so the result of find() can be passed straight in. Negated, the check
// therefore holds for an absent button as well as for a disabled one.
bool enabled(const Node* n)
{
    // AT-SPI reports these as two separate states, and a button counts as usable here when it has
    // both.
    return n && n->states.contains(QStringLiteral("enabled")) && n->states.contains(QStringLiteral("sensitive"));
}

// Null gives false here too, so a button that is not in the tree fails a focus check instead of
// crashing it.
bool focused(const Node* n)
{
    return n && n->states.contains(QStringLiteral("focused"));
}

}  // namespace

class AtspiTreeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aScreenReaderFindsTheBoardAtEachPhase();

private:
    // Runs the client against this process while the game answers it,
    // and prints what the client read. False when it could not read.
    [[nodiscard]] bool read(const char* phase, std::vector<Node>& nodes);
};

void AtspiTreeTest::initTestCase()
{
    // A skip raised in initTestCase skips the test functions of the class too, so the client is
    // not started on a platform without a bridge.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("Needs an AT-SPI session: run through tests/window/accessibility_session.sh.");
    // QTEST_MAIN has already built the application object; it is prepared here before the first
    // window is opened.
    prepareApplication(*qApp);
}

// Replaces the content of nodes with the tree as it stands now. False covers a client that hangs,
// crashes, exits with a code other than 0 or prints no node; the cause of the first three goes to
// the log.
bool AtspiTreeTest::read(const char* phase, std::vector<Node>& nodes)
{
    // Cleared before anything can fail, so a failed read leaves no nodes of the former phase
    // behind.
    nodes.clear();
    QProcess client;
    // The variable names another interpreter where the default python3 lacks the accessibility
    // bindings.
    const QString python = qEnvironmentVariable("RUKIMO_ATSPI_PYTHON", QStringLiteral("python3"));
    client.start(python, {QStringLiteral(RUKIMO_TEST_SOURCE_DIR "/window/read_accessible_tree.py"),
                          QString::number(QCoreApplication::applicationPid())});
    // The game must keep answering the client's calls, so its event loop
    // runs until the client ends.
    QEventLoop loop;
    // Both signals end the wait: a program that cannot be started reports errorOccurred and sends
    // no finished.
    connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    connect(&client, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The upper limit of the wait, 30 seconds. The loop is the timer's context object, so a timer
    // still pending when this function returns is dropped with the loop.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // A start that has already failed sent its signal before the loop ran, and a quit() given then
    // is lost. Without this test the loop would sit until the timer fires.
    if (client.state() != QProcess::NotRunning)
        loop.exec();
    if (client.state() != QProcess::NotRunning) {
        // The child is ended and waited for before the QProcess goes out of scope, since
        // destroying it with a running child is not a clean end.
        client.kill();
        client.waitForFinished();
        qWarning("the AT-SPI client did not finish");
        return false;
    }
    const QByteArray errors = client.readAllStandardError();
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        qWarning("the AT-SPI client failed: %s", errors.constData());
        return false;
    }
    qInfo("AT-SPI client at %s:", phase);
    // The client prints one JSON object per line; the split leaves an empty piece after the last
    // line feed, which is passed over below.
    for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        // A line that is not a JSON object parses to an empty one and gives a node with an empty
        // role, which no lookup of this test matches.
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        Node n;
        n.depth = o.value("depth").toInt();
        n.role = o.value("role").toString();
        n.name = o.value("name").toString();
        n.description = o.value("description").toString();
        for (const QJsonValue s : o.value("states").toArray())
            n.states << s.toString();
        const QJsonArray r = o.value("rect").toArray();
        // The four numbers are x, y, width and height. With another count the rectangle stays
        // null.
        if (r.size() == 4)
            n.rect = QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt());
        n.value = o.value("value").toVariant();
        for (const QJsonValue k : o.value("keys").toArray())
            n.keys << k.toString();
        nodes.push_back(n);
        // Line feeds in a name are written as \n so that a node keeps to one line of the log. The
        // qPrintable buffers live until the end of this statement, so the formatting has to stay
        // inside the call.
        qInfo("  %s%s \"%s\"%s%s%s", QByteArray(2 * n.depth, ' ').constData(), qPrintable(n.role),
              qPrintable(QString(n.name).replace(QLatin1Char('\n'), QStringLiteral("\\n"))),
              n.description.isEmpty() ? "" : qPrintable(QStringLiteral(" (%1)").arg(n.description)),
              n.value.isValid() ? qPrintable(QStringLiteral(" value=%1").arg(n.value.toString())) : "",
              qPrintable(QStringLiteral(" [%1]%2").arg(n.states.join(QLatin1Char(' ')),
                                                       n.keys.isEmpty() ? QString()
                                                                        : QStringLiteral(" keys=") +
                                                                              n.keys.join(QLatin1Char(',')))));
    }
    return !nodes.empty();
}

void AtspiTreeTest::aScreenReaderFindsTheBoardAtEachPhase()
{
    WindowFixture f(42);
    QVERIFY(f.openPastTitle());
    f.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QVERIFY(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
    GameWindow& w = f.window();
    Player& p = f.player();
    const Controls& c = f.controls();
    const QString label = QStringLiteral("label");
    const QString image = QStringLiteral("image");
    const QString button = QStringLiteral("push button");
    std::vector<Node> tree;

    QVERIFY(read("the beginner board", tree));
    QVERIFY(find(tree, QStringLiteral("frame"), QStringLiteral("ルキモ")));
    const Node* message = find(tree, label, lines(MsgBeginnerReady));
    QVERIFY(message);
    QCOMPARE(message->rect, onScreen(w, c.lblMsg));
    QVERIFY(find(tree, label, QStringLiteral("初級")));
    QVERIFY(find(tree, label, QStringLiteral("正解")));
    const Node* score = find(tree, label, QStringLiteral("0"));
    QVERIFY(score);
    QCOMPARE(score->value.toInt(), 0);
    QCOMPARE(find(tree, image, pictureName(0))->rect, onScreen(w, c.img1[0]));
    QVERIFY(enabled(find(tree, button, QStringLiteral("スタート"))));
    QVERIFY(focused(find(tree, button, QStringLiteral("スタート"))));
    QVERIFY(find(tree, button, QStringLiteral("チャレンジ")));
    QVERIFY(!enabled(find(tree, button, QStringLiteral("チャレンジ"))));
    QVERIFY(!enabled(find(tree, button, QStringLiteral("解答"))));

    p.key(Qt::Key_Return);
    QVERIFY(read("memorising", tree));
    QVERIFY(find(tree, label, lines(MsgMemorize)));
    for (int i = 0; i < kPictures; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (!c.img1[u].shown)
            continue;
        const Node* picture = find(tree, image, pictureName(i) + QStringLiteral("、") + text(c.lbl1[u].caption));
        QVERIFY(picture);
        QCOMPARE(picture->rect, onScreen(w, c.img1[u]));
    }
    for (const Node& n : tree)
        QVERIFY2(!n.name.contains(QStringLiteral("解答欄")), qPrintable(n.name));  // no slot has a name yet
    QVERIFY(!enabled(find(tree, button, QStringLiteral("スタート"))));
    QVERIFY(enabled(find(tree, button, QStringLiteral("チャレンジ"))));
    QVERIFY(focused(find(tree, button, QStringLiteral("チャレンジ"))));

    p.memorise();
    p.key(Qt::Key_Return);
    QVERIFY(read("after the challenge", tree));
    QVERIFY(find(tree, label, lines(MsgPlacePanels)));
    int slotCount = 0;
    for (std::size_t k = 0; k < kPictures; ++k) {
        if (!c.lbl2[k].shown)
            continue;
        ++slotCount;
        QVERIFY(find(tree, image, text(c.lbl2[k].caption) + QStringLiteral("の解答欄、空き")));
    }
    QCOMPARE(slotCount, 3);
    QVERIFY(!enabled(find(tree, button, QStringLiteral("チャレンジ"))));
    QVERIFY(!enabled(find(tree, button, QStringLiteral("解答"))));

    // A picture taken up by the keys is told in the name of the focused place.
    p.key(Qt::Key_Space);
    QVERIFY(read("a picture held by the keys", tree));
    const auto held = std::find_if(tree.begin(), tree.end(),
                                   [&image](const Node& n) { return n.role == image && focused(&n); });
    QVERIFY(held != tree.end());
    QVERIFY2(held->name.endsWith(QStringLiteral("の絵を持っています")), qPrintable(held->name));
    QCOMPARE(held->description, QString());
    p.key(Qt::Key_Escape);

    p.placeAll();
    p.key(Qt::Key_Return);
    QVERIFY(read("after the answer", tree));
    const LevelRow first = *LevelTable(1);
    QVERIFY(find(tree, label, lines(MsgLevelCleared(first.name, first.nextName))));
    score = find(tree, label, QStringLiteral("3/ 3"));
    QVERIFY(score);
    QCOMPARE(score->value.toInt(), 3);
    QCOMPARE(score->rect, onScreen(w, c.lblScore));
    int rightSlots = 0;
    int images = 0;
    for (const Node& n : tree) {
        rightSlots += n.role == image && n.name.endsWith(QStringLiteral("の絵、正解"));
        images += n.role == image;
    }
    QCOMPARE(rightSlots, 3);
    QCOMPARE(images, 6);  // the memorised copies and the slots: a placed picture is met through its slot
    QVERIFY(enabled(find(tree, button, QStringLiteral("スタート"))));
    QVERIFY(focused(find(tree, button, QStringLiteral("スタート"))));
    QVERIFY(!enabled(find(tree, button, QStringLiteral("解答"))));
}

QTEST_MAIN(AtspiTreeTest)
#include "atspi_tree_test.moc"
