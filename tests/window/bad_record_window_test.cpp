// Odd things named record.dat beside the program, through the real window:
// each ends in a clear outcome, nothing blocks and nothing stored is lost.

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include "support/box_answerer.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/game_window.h"

using namespace rukimo;
using namespace rukimo::testing;

namespace {

// What stands under the name record.dat when the window opens. The values travel through the data
// table as int and are cast back in the test.
enum class Entry { Absent, Bytes, Directory, LinkToDevFull, DanglingLink, Fifo };

// The bytes matter for Entry::Bytes alone; the other kinds leave them unread.
struct Setup {
    Entry entry = Entry::Absent;
    QByteArray bytes;
};

// Has to run before the window is opened, so that the game meets the entry at its first look. It
// returns void because QVERIFY and QCOMPARE leave the function with a plain return.
void place(const TempProgramDir& dir, const Setup& setup)
{
    const QString record = dir.file(QStringLiteral("record.dat"));
    // mkfifo is a system call and takes the path in the file system's own encoding, not as a
    // QString.
    const QByteArray native = QFile::encodeName(record);
    switch (setup.entry) {
    case Entry::Absent: return;
    case Entry::Bytes: QVERIFY(writeBytes(record, setup.bytes)); return;
    case Entry::Directory: QVERIFY(QDir().mkdir(record)); return;
    // /dev/full gives zero bytes without end when read and refuses a write for lack of space, so
    // reading has to stop by itself and saving has to report the failure.
    case Entry::LinkToDevFull: QVERIFY(QFile::link(QStringLiteral("/dev/full"), record)); return;
    // The target gone.dat is not created, and the test checks at the end that saving did not
    // create it through the link.
    case Entry::DanglingLink: QVERIFY(QFile::link(dir.file(QStringLiteral("gone.dat")), record)); return;
    // A plain open of a FIFO waits for a partner at the other end. None ever comes here, so a game
    // that opened it that way would hang the test.
    case Entry::Fifo: QCOMPARE(mkfifo(native.constData(), 0644), 0); return;
    }
}

}  // namespace

class BadRecordWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void oddRecordFilesEndClearly_data();
    void oddRecordFilesEndClearly();
    void aReadOnlyProgramDirectoryRefusesTheSaveWithAMessage();
};

void BadRecordWindowTest::initTestCase()
{
    prepareApplication(*qApp);
}

// The record is a signed 16-bit number with the low byte first: 00 80 reads as 0x8000, which is
// -32768, and 00 01 as 256. The rows offer a resume for 2 and 4, and none for 1, 5 or the values
// further out, which leave the game at level 1.
void BadRecordWindowTest::oddRecordFilesEndClearly_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("offered");  // the resume prompt comes
    QTest::addColumn<int>("level");     // after answering Yes to it
    QTest::addColumn<bool>("saves");    // closing at level 3 with Yes stores 3

    const auto e = [](Entry entry) { return static_cast<int>(entry); };
    // The length is given because the second byte is zero and would end a C string. The whole
    // comes to 3,145,730 bytes, so a save that cut off or rewrote the tail would show.
    const QByteArray big = QByteArray("\x02\x00", 2) + QByteArray(3 * 1024 * 1024, '\x5a');
    QTest::newRow("absent") << e(Entry::Absent) << QByteArray() << false << 1 << true;
    QTest::newRow("empty") << e(Entry::Bytes) << QByteArray() << false << 1 << true;
    // One byte is too short for the number, although its value alone would be a level that is
    // offered.
    QTest::newRow("one byte") << e(Entry::Bytes) << QByteArray("\x04", 1) << false << 1 << true;
    QTest::newRow("FF FF is -1") << e(Entry::Bytes) << QByteArray("\xff\xff", 2) << false << 1 << true;
    QTest::newRow("00 80 is -32768") << e(Entry::Bytes) << QByteArray("\x00\x80", 2) << false << 1 << true;
    QTest::newRow("01 00 is 1") << e(Entry::Bytes) << QByteArray("\x01\x00", 2) << false << 1 << true;
    QTest::newRow("05 00 is 5") << e(Entry::Bytes) << QByteArray("\x05\x00", 2) << false << 1 << true;
    QTest::newRow("00 01 is 256") << e(Entry::Bytes) << QByteArray("\x00\x01", 2) << false << 1 << true;
    QTest::newRow("FF 7F is 32767") << e(Entry::Bytes) << QByteArray("\xff\x7f", 2) << false << 1 << true;
    QTest::newRow("04 00 offers level 4") << e(Entry::Bytes) << QByteArray("\x04\x00", 2) << true << 4 << true;
    QTest::newRow("3 MB starting 02 00") << e(Entry::Bytes) << big << true << 2 << true;
    // From here on the entry is no regular file and the save is refused. The game still starts at
    // level 1 without a prompt.
    QTest::newRow("a directory") << e(Entry::Directory) << QByteArray() << false << 1 << false;
    QTest::newRow("a link to /dev/full") << e(Entry::LinkToDevFull) << QByteArray() << false << 1 << false;
    QTest::newRow("a dangling link") << e(Entry::DanglingLink) << QByteArray() << false << 1 << false;
    QTest::newRow("a FIFO") << e(Entry::Fifo) << QByteArray() << false << 1 << false;
}

void BadRecordWindowTest::oddRecordFilesEndClearly()
{
    QFETCH(int, entry);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, offered);
    QFETCH(int, level);
    QFETCH(bool, saves);
    WindowFixture f(8);
    const TempProgramDir& dir = f.dir();
    const Setup setup{static_cast<Entry>(entry), bytes};
    place(dir, setup);
    const QString record = dir.file(QStringLiteral("record.dat"));

    QVERIFY(f.open());
    GameWindow& window = f.window();
    {
        // Lives in its own block so that it is gone before the second answerer is made for the
        // closing. The ticks are delivered by hand, so the prompt does not depend on a real timer.
        BoxAnswerer answerer({QMessageBox::Yes});
        for (int i = 0; i < 7; ++i)
            window.deliverTick();
        // Also catches a box nobody expected, such as an error on reading an odd entry.
        QCOMPARE(answerer.seen().size(), offered ? 1u : 0u);
    }
    QCOMPARE(window.game().form.state.level, level);
    if (setup.entry == Entry::Bytes)
        QCOMPARE(readBytes(record), bytes);  // reading changed nothing

    // Set directly, so that the value to be stored differs from the one loaded in each row and a
    // save can be told from no save.
    window.game().form.state.level = 3;
    // Must be connected before close(), which sends the signal during the call.
    QSignalSpy ended(&window, &GameWindow::programEnded);
    // Yes answers the question about saving. OK is for the error box, which comes only in the rows
    // where the save is refused.
    BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    window.close();
    if (saves) {
        QCOMPARE(answerer.seen().size(), 1u);
        QCOMPARE(ended.count(), 1);
        const QByteArray stored = readBytes(record);
        QCOMPARE(stored.left(2), QByteArray("\x03\x00", 2));
        // Saving replaces the first two bytes and leaves the rest: an empty file and a file of one
        // byte both end with 2 bytes, the big one keeps its 3,145,730.
        QCOMPARE(stored.size(), std::max<qsizetype>(2, bytes.size()));
        // For a record of up to two bytes both sides are empty.
        QCOMPARE(stored.mid(2), bytes.mid(2));
    } else {
        QCOMPARE(answerer.seen().size(), 2u);
        // The second box has to name the full path, so the player learns which entry is in the
        // way.
        QVERIFY(answerer.seen()[1].text.contains(record));
        // A refused save also cancels the closing: the program has not ended and the level reached
        // is still in the open window.
        QCOMPARE(ended.count(), 0);
        QVERIFY(window.isVisible());
        QVERIFY(!QFile::exists(dir.file(QStringLiteral("gone.dat"))));
    }
}

void BadRecordWindowTest::aReadOnlyProgramDirectoryRefusesTheSaveWithAMessage()
{
    WindowFixture f(8, QStringLiteral("ゲーム"));
    const TempProgramDir& dir = f.dir();
    // Written before the mount, which would refuse it afterwards.
    QVERIFY(writeBytes(dir.file(QStringLiteral("record.dat")), QByteArray("\x02\x00", 2)));
    const QString native = dir.path();
    // A read-only bind mount refuses writes even to root; it needs the right to mount.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), QStringLiteral("-o"),
                                                    QStringLiteral("ro"), native, native}) != 0)
        QSKIP("a read-only bind mount is not allowed here");
    // Set up right after the first mount, so the mount is undone on each way out, including the
    // skip below. Being declared after the fixture, it runs before the fixture is destroyed, when
    // the directory can be written and removed again.
    const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {native}); });
    // The kernel ignores the read-only flag in the call that makes a bind mount; the remount is
    // what sets it.
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), native}) != 0)
        QSKIP("the bind mount could not be made read-only");

    QVERIFY(f.open());
    GameWindow& window = f.window();
    {
        BoxAnswerer resume({QMessageBox::Yes});
        for (int i = 0; i < 7; ++i)
            window.deliverTick();
        // Reading works on a read-only mount, so the record of level 2 is still offered.
        QCOMPARE(resume.seen().size(), 1u);
    }
    window.game().form.state.level = 4;
    QSignalSpy ended(&window, &GameWindow::programEnded);
    BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
    window.close();
    QCOMPARE(answerer.seen().size(), 2u);
    // The message has to give the reason, that the place is read-only, and not just report a
    // failure.
    QVERIFY(answerer.seen()[1].text.contains(QStringLiteral("読み取り専用")));
    QCOMPARE(ended.count(), 0);
    // The level was 4 at the attempt, so the stored 2 shows that the refused save left the record
    // as it was.
    QCOMPARE(readBytes(dir.file(QStringLiteral("record.dat"))), QByteArray("\x02\x00", 2));
}

QTEST_MAIN(BadRecordWindowTest)
#include "bad_record_window_test.moc"
