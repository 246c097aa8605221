// Progress kept per player, through the real window: the place chosen from
// the environment is the one the save writes, and where there is no usable
// place the save says why and nothing is written anywhere.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "storage/progress_location.h"
#include "support/box_answerer.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/game_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// One value for each state of environment and disk the save is tried in. A new one needs a row in
// the data function and a case in the test's switch.
enum class Setup { Plain, NoXdg, NoHome, FileAsFolder, FifoAsRecord };

// Lists names and not contents, each path relative to root with its leading slash: /tmp/a/data
// under /tmp/a comes out as /data.
QStringList entries(const QString& root)
{
    QStringList list;
    // QDir::System is what makes a FIFO show up; without it the planted record.dat of FifoAsRecord
    // would be missing from the listings.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        list << it.next().mid(root.size());
    // The iterator promises no order, so two listings can be compared only once sorted.
    list.sort();
    return list;
}

}  // namespace

class ProgressPlaceWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theSaveGoesToThePlaceChosenAtTheStart_data();
    void theSaveGoesToThePlaceChosenAtTheStart();
};

void ProgressPlaceWindowTest::initTestCase()
{
    prepareApplication(*qApp);
}

void ProgressPlaceWindowTest::theSaveGoesToThePlaceChosenAtTheStart_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("record");  // where 03 00 must land, or empty
    QTest::addColumn<QString>("reason");  // in the message of a refused save
    // The enum has no metatype declared, so it crosses the table as an int and the test casts it
    // back.
    const auto s = [](Setup setup) { return static_cast<int>(setup); };
    QTest::newRow("XDG_DATA_HOME") << s(Setup::Plain) << "/data/rukimo/record.dat" << QString();
    QTest::newRow("XDG_DATA_HOME unset") << s(Setup::NoXdg) << "/home/.local/share/rukimo/record.dat" << QString();
    QTest::newRow("HOME unset too") << s(Setup::NoHome) << QString() << "環境変数 HOME が設定されていない";
    QTest::newRow("a file where the folder goes")
        << s(Setup::FileAsFolder) << QString() << "フォルダーを作る場所に同じ名前のファイルがあります";
    QTest::newRow("a FIFO as record.dat")
        << s(Setup::FifoAsRecord) << QString() << "同じ名前のフォルダーか特殊なファイルがあり";
}

void ProgressPlaceWindowTest::theSaveGoesToThePlaceChosenAtTheStart()
{
    QFETCH(int, setup);
    QFETCH(QString, record);
    QFETCH(QString, reason);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // The fixture supplies the program folder at once, but its window is opened further down, when
    // the place to record has been chosen.
    WindowFixture f(5);
    const TempProgramDir& program = f.dir();
    QVERIFY(program.isValid());
    const QString base = root.path();
    // The folder home is made but data is not, so in the Plain row the save has to create both
    // data and rukimo.
    QVERIFY(QDir(base).mkpath(QStringLiteral("home")));
    const std::string data = QFile::encodeName(base + QStringLiteral("/data")).toStdString();
    const std::string home = QFile::encodeName(base + QStringLiteral("/home")).toStdString();
    DataHome dataHome{data, home};
    switch (static_cast<Setup>(setup)) {
    case Setup::Plain: break;
    case Setup::NoXdg: dataHome.xdgDataHome.reset(); break;
    // Clears both variables, where NoXdg takes away just the first and leaves HOME to fall back
    // on.
    case Setup::NoHome: dataHome = DataHome{}; break;
    case Setup::FileAsFolder:
        QVERIFY(QDir(base).mkpath(QStringLiteral("data")));
        QVERIFY(writeBytes(base + QStringLiteral("/data/rukimo"), "x"));
        break;
    case Setup::FifoAsRecord:
        QVERIFY(QDir(base).mkpath(QStringLiteral("data/rukimo")));
        // Nothing holds the other end of this FIFO, so a plain blocking open for reading would
        // hang the start-up ticks below.
        QCOMPARE(::mkfifo(QFile::encodeName(base + QStringLiteral("/data/rukimo/record.dat")).constData(), 0600), 0);
        break;
    }
    // Taken after the switch, so the planted file or FIFO belongs to the state a refused save must
    // leave unchanged.
    const QStringList before = entries(base);

    // A writable program folder, passed over by a build that keeps progress per player.
    const RecordPlace place = chooseRecordPlace(program.bytes(), dataHome, ProgressPolicy::PerPlayer);
    QVERIFY(f.open(program.bytes(), place));
    GameWindow& window = f.window();
    {
        BoxAnswerer none({});
        for (int i = 0; i < 7; ++i)
            window.deliverTick();
        QVERIFY(none.seen().empty());  // nothing to resume, and reading waited on nothing
    }
    // Set straight in the model instead of played for; the record holds it low byte first, so 3 is
    // stored as 03 00.
    window.game().form.state.level = 3;
    QSignalSpy ended(&window, &GameWindow::programEnded);
    // A save that works uses up the Yes alone; the Ok is there for the error box of a refused one.
    // Hence one box seen in the first case and two in the second.
    BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    window.close();

    QCOMPARE(entries(program.path()), QStringList{});  // never beside the program
    if (!record.isEmpty()) {
        QCOMPARE(answerer.seen().size(), 1u);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(readBytes(base + record), QByteArray("\x03\x00", 2));
        return;
    }
    QCOMPARE(answerer.seen().size(), 2u);
    const QString shown = answerer.seen()[1].text;
    QVERIFY2(shown.contains(QStringLiteral("ゲームを保存できませんでした。")), qPrintable(shown));
    QVERIFY2(shown.contains(QString::fromUtf8(QByteArray::fromStdString(place.path))), qPrintable(shown));
    QVERIFY2(shown.contains(reason), qPrintable(shown));
    // A refused save must not end the program: the player keeps the window and the game in it.
    QCOMPARE(ended.count(), 0);
    QVERIFY(window.isVisible());
    QCOMPARE(entries(base), before);
}

QTEST_MAIN(ProgressPlaceWindowTest)
#include "progress_place_window_test.moc"
