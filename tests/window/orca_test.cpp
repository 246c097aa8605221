// The game as a blind player hears it: the Orca screen reader runs in the
// accessibility session beside the real window, every key goes through the
// X server as a player's keyboard sends it, and the test reads back what
// Orca spoke from its debug output. Runs inside accessibility_session.sh
// --with-orca, which starts Orca and names its debug file.

#include <QAccessible>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <string>

#include "core/level_table.h"
#include "core/messages.h"
#include "support/text.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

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

QString lines(std::string_view message)
{
    return text(message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString pictureName(int picture)
{
    return text(kNames[static_cast<std::size_t>(picture)]) + QStringLiteral("の絵");
}

// What Orca said, read from its debug output as it grows. Each utterance
// is logged as «SPEECH OUTPUT: 'words'» followed by the voice it used; the
// lines of a long utterance are indented under the first.
class OrcaSpeech {
public:
    explicit OrcaSpeech(QString file) : file_(std::move(file)) {}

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

    // Waits, while the game goes on answering Orca, for an utterance that
    // passes the test; prints what was heard when none does.
    [[nodiscard]] bool waitFor(const std::function<bool(const QString&)>& test, const char* what, int ms = 20000)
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

    [[nodiscard]] bool waitToHear(const QString& words, int ms = 20000)
    {
        return waitFor([&words](const QString& said) { return said.contains(words); }, qPrintable(words), ms);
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
        QFile f(file_);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(read_))
            return;
        const QByteArray more = f.readAll();
        read_ += more.size();
        pending_ += more;
        static const QRegularExpression utterance(QStringLiteral("SPEECH OUTPUT: '(.*?)' ?(?:None|\\{|\\[)"),
                                                  QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression indent(QStringLiteral("\n +"));
        const QString text = QString::fromUtf8(pending_);
        qsizetype consumed = 0;
        for (auto it = utterance.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            heard_ << m.captured(1).replace(indent, QStringLiteral("\n")).trimmed();
            consumed = m.capturedEnd();
        }
        pending_.remove(0, text.left(consumed).toUtf8().size());
    }

    QString file_;
    qint64 read_ = 0;  // bytes of the file read so far
    QByteArray pending_;  // read, and not yet a whole utterance
    QStringList heard_;
};

}  // namespace

class OrcaTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void orcaSpeaksTheBoardFromTheFirstLevelIntoTheSecond();

private:
    // Presses keys as the keyboard does, through the X server to the
    // focused window, where Orca sees them first.
    [[nodiscard]] bool keys(const QStringList& names);
    // Asks Orca to read the whole window by its flat review (the number
    // pad's plus, twice) and waits until it has read the last button; what
    // it read is heard() afterwards.
    [[nodiscard]] bool readWindow();

    std::unique_ptr<OrcaSpeech> orca_;
};

void OrcaTest::initTestCase()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("Needs Orca in an AT-SPI session: run through tests/window/accessibility_session.sh --with-orca.");
    const QString debug = qEnvironmentVariable("RUKIMO_ORCA_DEBUG");
    QVERIFY2(!debug.isEmpty(), "RUKIMO_ORCA_DEBUG names no file: run through accessibility_session.sh --with-orca");
    orca_ = std::make_unique<OrcaSpeech>(debug);
    prepareApplication(*qApp);
    // Qt's bridge reaches the accessibility bus a moment after start-up; a
    // window shown before it would be activated unseen by Orca.
    QVERIFY(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000));
}

bool OrcaTest::keys(const QStringList& names)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + names);
    // The game keeps answering while the keys travel through Orca.
    const bool done = runUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000);
    if (!done || xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        qWarning("xdotool key %s failed: %s", qPrintable(names.join(QLatin1Char(' '))),
                 xdotool.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool OrcaTest::readWindow()
{
    orca_->forget();
    const QString last = QStringLiteral("解答");
    return keys({QStringLiteral("KP_Add"), QStringLiteral("KP_Add")}) &&
           orca_->waitFor([&last](const QString& said) { return said == last; }, "the last button in flat review");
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
    QVERIFY(orca.waitToHear(QStringLiteral("スタート push button")));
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

    // The challenge: the new message is spoken.
    orca.forget();
    p.memorise();
    QVERIFY(keys({QStringLiteral("Return")}));
    QVERIFY(orca.waitToHear(lines(MsgPlacePanels)));
    orca.print("the challenge");

    // Every slot filled: the message is spoken, and Answer takes the focus.
    orca.forget();
    p.placeAll();
    QVERIFY(orca.waitToHear(lines(MsgAllPlaced)));
    QVERIFY(orca.waitToHear(QStringLiteral("解答 push button")));
    orca.print("every slot filled");

    // The answer: the message with the score, then every slot says it is right.
    orca.forget();
    QVERIFY(keys({QStringLiteral("Return")}));
    const LevelRow first = *LevelTable(1);
    QVERIFY(orca.waitToHear(lines(MsgLevelCleared(first.name, first.nextName)) + QStringLiteral("\n正解 3/ 3")));
    QVERIFY(orca.waitToHear(QStringLiteral("スタート push button")));
    orca.print("the answer");
    QVERIFY(readWindow());
    for (const auto& [picture, name] : memorised)
        QVERIFY(orca.waitToHear(text(name) + QStringLiteral("の解答欄、") + pictureName(picture) + QStringLiteral("、正解")));
    orca.print("reading the window after the answer");

    // The second level: the memorise time runs out, and two pictures are
    // swapped.
    orca.forget();
    QVERIFY(keys({QStringLiteral("Return")}));
    QVERIFY(orca.waitToHear(lines(MsgMemorize)));
    p.memorise();
    while (c.lblMsg.caption != MsgPlacePanels)
        p.tick();
    QVERIFY(orca.waitToHear(lines(MsgPlacePanels)));
    p.placeAll(true);
    QVERIFY(orca.waitToHear(lines(MsgAllPlaced)));
    QVERIFY(keys({QStringLiteral("Return")}));
    QVERIFY(orca.waitToHear(lines(MsgMissed) + QStringLiteral("\n正解 4/ 6")));
    orca.print("the second level");
    QVERIFY(readWindow());
    QVERIFY(orca.waitToHear(QStringLiteral("、不正解")));
    int wrong = 0;
    for (const QString& said : orca.heard())
        wrong += static_cast<int>(said.count(QStringLiteral("、不正解")));
    QCOMPARE(wrong, 2);
    orca.print("reading the window after a miss");
}

QTEST_MAIN(OrcaTest)
#include "orca_test.moc"
