// Which record.dat the game picks, and how the per-player folder comes to
// be. Every case lives in a temporary tree of its own; the real home is
// never looked at.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <barrier>
#include <climits>
#include <chrono>
#include <future>
#include <thread>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "storage/progress_location.h"
#include "storage/record_store.h"
#include "support/deep_folder.h"
#include "support/file_size_cap.h"

using namespace rukimo;
using rukimo::testing::FileSizeCap;

// QTest keeps table columns as QVariants, so an enum used in addColumn and QFETCH has to be
// declared as a metatype, and that outside any namespace.
Q_DECLARE_METATYPE(rukimo::PlaceProblem)
Q_DECLARE_METATYPE(rukimo::WriteError)

namespace rukimo {

// QCOMPARE finds these overloads through the namespace of the enum, so they have to stand in
// rukimo. A WriteError is shown as its number.
char* toString(WriteError error)
{
    return QTest::toString(static_cast<int>(error));
}

// QTest frees the returned text with delete[], so each name is a fresh copy from qstrdup; a plain
// literal would be freed wrongly.
char* toString(PlaceProblem problem)
{
    switch (problem) {
    case PlaceProblem::None: return qstrdup("None");
    case PlaceProblem::UnknownProgramDir: return qstrdup("UnknownProgramDir");
    case PlaceProblem::NoHome: return qstrdup("NoHome");
    case PlaceProblem::EmptyHome: return qstrdup("EmptyHome");
    case PlaceProblem::RelativeHome: return qstrdup("RelativeHome");
    case PlaceProblem::NotAFolder: return qstrdup("NotAFolder");
    case PlaceProblem::DanglingLink: return qstrdup("DanglingLink");
    case PlaceProblem::NoPermission: return qstrdup("NoPermission");
    case PlaceProblem::ReadOnly: return qstrdup("ReadOnly");
    }
    return qstrdup("unknown PlaceProblem");
}

}  // namespace rukimo

namespace {

// In the tables, "@" stands for the temporary root and "-" for a variable
// that is not set.
QByteArray expand(const QByteArray& value, const QByteArray& root)
{
    // With the root /tmp/t, "@/data//" becomes "/tmp/t/data//". A value without "@", such as
    // "./home", comes through unchanged and so stays relative.
    QByteArray out = value;
    return out.replace('@', root);
}

// Keeps unset and empty apart: "-" gives nullopt, while "" gives a string that is present but
// empty. The tables expect NoHome for the one and EmptyHome for the other.
std::optional<std::string> variable(const QByteArray& value, const QByteArray& root)
{
    if (value == "-")
        return std::nullopt;
    return expand(value, root).toStdString();
}

// Every entry under root with its type and mode, to show that choosing
// made or changed nothing.
QStringList tree(const QString& root)
{
    // Two of these lists differ when an entry was added, removed, renamed, replaced by another
    // type or given another mode. Contents and times are not recorded.
    QStringList entries;
    // Hidden is needed to see .local, and System to see dangling links and FIFOs, which QDir
    // leaves out otherwise.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // lstat looks at a link itself, so a dangling one still has a mode to record. If the call
        // fails, the zeroed struct gives mode 0.
        struct stat status {};
        ::lstat(QFile::encodeName(path).constData(), &status);
        // The octal mode carries the type bits too: a folder with permissions 0755 shows as 40755.
        entries << path + QLatin1Char(' ') + QString::number(status.st_mode, 8);
    }
    // The iterator promises no order, and two lists of the same tree must compare equal.
    entries.sort();
    return entries;
}

// What stands in the temporary tree before the choice is made. The cases other than Nothing all
// work on "@/data", the folder their rows give as XDG_DATA_HOME.
enum class Prepare { Nothing, FolderIsFile, FileFurtherUp, DanglingLinkFolder, LinkToFolder, UnwritableDataHome };

bool prepare(Prepare what, const QString& root)
{
    QDir dir(root);
    switch (what) {
    case Prepare::Nothing: return true;
    // Opening for writing is enough to create an empty file; the temporary QFile closes it at the
    // end of the expression.
    case Prepare::FolderIsFile:
        return dir.mkpath(QStringLiteral("data")) &&
               QFile(root + QStringLiteral("/data/rukimo")).open(QIODevice::WriteOnly);
    // Here data itself is the file, one step above the rukimo folder, so the row expects "@/data"
    // as the blocker and not "@/data/rukimo".
    case Prepare::FileFurtherUp: return QFile(root + QStringLiteral("/data")).open(QIODevice::WriteOnly);
    case Prepare::DanglingLinkFolder:
        return dir.mkpath(QStringLiteral("data")) &&
               QFile::link(root + QStringLiteral("/gone"), root + QStringLiteral("/data/rukimo"));
    case Prepare::LinkToFolder:
        return dir.mkpath(QStringLiteral("data")) && dir.mkpath(QStringLiteral("elsewhere")) &&
               QFile::link(root + QStringLiteral("/elsewhere"), root + QStringLiteral("/data/rukimo"));
    // Mode 0555 lets the folder be listed and entered but takes no new entries, so rukimo cannot
    // be made in it.
    case Prepare::UnwritableDataHome:
        return dir.mkpath(QStringLiteral("data")) &&
               ::chmod(QFile::encodeName(root + QStringLiteral("/data")).constData(), 0555) == 0;
    }
    return false;
}

// Makes folder refuse writes: a read-only bind mount, which stops root too.
// Empty when this machine does not allow mounting.
std::optional<QScopeGuard<std::function<void()>>> readOnlyMount(const QString& folder)
{
    // Two steps are needed: the bind makes the folder a mount point of its own, and the remount
    // then turns only that mount read-only, leaving the file system around it writable.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, folder}) != 0)
        return std::nullopt;
    std::function<void()> unmount = [folder] { QProcess::execute(QStringLiteral("umount"), {folder}); };
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), folder}) != 0) {
        // The first step has succeeded by now, so the plain bind mount must go before giving up.
        unmount();
        return std::nullopt;
    }
    // The caller must keep the guard in a variable declared after its QTemporaryDir. Locals are
    // destroyed in reverse order, so the unmount then runs before the folder is deleted. The
    // lambda holds its own copy of folder, since callers pass a temporary string.
    return qScopeGuard(std::move(unmount));
}

// What comes between choosing the place and the first save. It travels through the table as an
// int, so this enum needs no metatype.
enum class Obstacle { FileInThePlace, DanglingLink, FileSizeCap, FullDisk };

// A small file system mounted on folder and filled to the last byte, so
// that the next file written there finds no room. Empty when this machine
// does not allow mounting.
std::optional<QScopeGuard<std::function<void()>>> fullFileSystem(const QString& folder)
{
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k,mode=0755"), QStringLiteral("tmpfs"), folder}) != 0)
        return std::nullopt;
    // The guard exists from the moment the mount succeeds, so the early return below unmounts as
    // well. The filler is declared after it and therefore closed before it; an open file would
    // keep the file system busy.
    auto unmount = qScopeGuard(std::function<void()>([folder] {
        QProcess::execute(QStringLiteral("umount"), {folder});
    }));
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return std::nullopt;
    const QByteArray block(4096, 'x');
    // Without the flush a block could sit in QFile's buffer and count as written. At most 16
    // blocks of 4096 bytes fit into 64k, so the loop soon meets a refused write and ends.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // Returning moves the guard into the optional. The local one is then disarmed, and the file
    // system stays mounted until the caller's guard is destroyed.
    return unmount;
}

// The owner given to entries that stand for another user's.
constexpr uid_t kAnotherUser = 65534;

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
// path that is missing gives 0, which matches none of the modes expected here.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

}  // namespace

// QTest runs each private slot as a test, and pairs it with a slot of the same name ending in
// _data, if there is one, to run it once per row. Renaming one of a pair therefore means renaming
// both.
class ProgressLocationTest : public QObject {
    Q_OBJECT
private slots:
    void thePerPlayerPlaceFollowsTheEnvironment_data();
    void thePerPlayerPlaceFollowsTheEnvironment();
    void aWritableProgramFolderKeepsTheRecordBesideTheGame_data();
    void aWritableProgramFolderKeepsTheRecordBesideTheGame();
    void aReadOnlyMountSendsTheRecordToThePlayerEvenForRoot();
    void theFirstSaveMakesTheMissingFoldersPrivate();
    void theRecordRulesHoldInThePerPlayerFolder_data();
    void theRecordRulesHoldInThePerPlayerFolder();
    void aFailedFirstSaveLeavesNothingBehind_data();
    void aFailedFirstSaveLeavesNothingBehind();
    void aHomePastPathMaxIsJudgedAndSavedPieceByPiece();
    void twoStoresSavingAtOnceBothSucceed_data();
    void twoStoresSavingAtOnceBothSucceed();
};

// Each row gives the two variables, the state of the tree and the expected answer. A path is
// expected even where there is a problem; blocker is the entry or value to blame and stays empty
// where there is none to name.
void ProgressLocationTest::thePerPlayerPlaceFollowsTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("xdgDataHome");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<int>("preparation");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<PlaceProblem>("problem");
    QTest::addColumn<QByteArray>("blocker");

    // Prepare is not declared as a metatype, so it goes through the table as an int and is cast
    // back in the test.
    const auto p = [](Prepare what) { return static_cast<int>(what); };
    const QByteArray inData = "@/data/rukimo/record.dat";
    const QByteArray inHome = "@/home/.local/share/rukimo/record.dat";
    const PlaceProblem fine = PlaceProblem::None;
    QTest::newRow("XDG_DATA_HOME") << QByteArray("@/data") << QByteArray("@/home") << p(Prepare::Nothing) << inData
                                   << fine << QByteArray();
    QTest::newRow("XDG_DATA_HOME ending in slashes")
        << QByteArray("@/data//") << QByteArray("@/home") << p(Prepare::Nothing) << inData << fine << QByteArray();
    QTest::newRow("XDG_DATA_HOME unset: ~/.local/share")
        << QByteArray("-") << QByteArray("@/home") << p(Prepare::Nothing) << inHome << fine << QByteArray();
    // An empty XDG_DATA_HOME counts as unset. The row also ends HOME in a slash, which must not
    // show up doubled in the path.
    QTest::newRow("XDG_DATA_HOME empty: ~/.local/share")
        << QByteArray("") << QByteArray("@/home/") << p(Prepare::Nothing) << inHome << fine << QByteArray();
    QTest::newRow("XDG_DATA_HOME relative is ignored")
        << QByteArray("data") << QByteArray("@/home") << p(Prepare::Nothing) << inHome << fine << QByteArray();
    // Without a usable home there is no real folder to name, so the expected path starts with a
    // literal "~".
    QTest::newRow("HOME unset too") << QByteArray("-") << QByteArray("-") << p(Prepare::Nothing)
                                    << QByteArray("~/.local/share/rukimo/record.dat") << PlaceProblem::NoHome
                                    << QByteArray();
    QTest::newRow("HOME empty") << QByteArray("-") << QByteArray("") << p(Prepare::Nothing)
                                << QByteArray("~/.local/share/rukimo/record.dat") << PlaceProblem::EmptyHome
                                << QByteArray();
    // An unset or empty HOME leaves nothing to quote, but a relative one is handed back as the
    // blocker exactly as it was set.
    QTest::newRow("HOME relative") << QByteArray("-") << QByteArray("home") << p(Prepare::Nothing)
                                   << QByteArray("~/.local/share/rukimo/record.dat") << PlaceProblem::RelativeHome
                                   << QByteArray("home");
    // The relative XDG_DATA_HOME is passed over as in the row further up, so the problem and the
    // blocker are about HOME and not about "./data".
    QTest::newRow("HOME relative, XDG_DATA_HOME too")
        << QByteArray("./data") << QByteArray("./home") << p(Prepare::Nothing)
        << QByteArray("~/.local/share/rukimo/record.dat") << PlaceProblem::RelativeHome << QByteArray("./home");
    QTest::newRow("a file named rukimo") << QByteArray("@/data") << QByteArray("@/home") << p(Prepare::FolderIsFile)
                                         << inData << PlaceProblem::NotAFolder << QByteArray("@/data/rukimo");
    QTest::newRow("XDG_DATA_HOME is a file")
        << QByteArray("@/data") << QByteArray("@/home") << p(Prepare::FileFurtherUp) << inData
        << PlaceProblem::NotAFolder << QByteArray("@/data");
    QTest::newRow("rukimo a dangling link")
        << QByteArray("@/data") << QByteArray("@/home") << p(Prepare::DanglingLinkFolder) << inData
        << PlaceProblem::DanglingLink << QByteArray("@/data/rukimo");
    // A link to a real folder is no obstacle, and the path keeps the name of the link instead of
    // the folder it leads to.
    QTest::newRow("rukimo a link to a folder")
        << QByteArray("@/data") << QByteArray("@/home") << p(Prepare::LinkToFolder) << inData << fine << QByteArray();
    // The rukimo folder does not exist yet, so the blame falls on the existing folder it would
    // have to be made in.
    QTest::newRow("no permission") << QByteArray("@/data") << QByteArray("@/home") << p(Prepare::UnwritableDataHome)
                                   << inData << PlaceProblem::NoPermission << QByteArray("@/data");
}

void ProgressLocationTest::thePerPlayerPlaceFollowsTheEnvironment()
{
    QFETCH(QByteArray, xdgDataHome);
    QFETCH(QByteArray, home);
    QFETCH(int, preparation);
    QFETCH(QByteArray, path);
    QFETCH(PlaceProblem, problem);
    QFETCH(QByteArray, blocker);
    // Root could create the folder despite mode 0555, and the expected NoPermission would never
    // come.
    if (static_cast<Prepare>(preparation) == Prepare::UnwritableDataHome && ::geteuid() == 0)
        QSKIP("running as root: permission bits do not stop root");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    QVERIFY(prepare(static_cast<Prepare>(preparation), dir.path()));
    // Taken after the preparation, so that a difference at the end can come only from the choice
    // itself.
    const QStringList before = tree(dir.path());

    const DataHome dataHome{variable(xdgDataHome, root), variable(home, root)};
    // The program folder named here is never created. With the PerPlayer policy that must not
    // matter: no row expects a path or a problem that involves it.
    const RecordPlace place = chooseRecordPlace(root.toStdString() + "/program/", dataHome,
                                                ProgressPolicy::PerPlayer);
    QCOMPARE(QByteArray::fromStdString(place.path), expand(path, root));
    QCOMPARE(place.problem, problem);
    QCOMPARE(QByteArray::fromStdString(place.blocker), expand(blocker, root));
    QCOMPARE(tree(dir.path()), before);
    ::chmod((root + "/data").constData(), 0755);
}

// The rows turn on who could tamper with a record beside the game. The place there is expected
// only for a folder of the player's own that others cannot write to, or for a shared sticky one
// that already holds a record of the player's.
void ProgressLocationTest::aWritableProgramFolderKeepsTheRecordBesideTheGame_data()
{
    QTest::addColumn<QByteArray>("programDir");
    QTest::addColumn<int>("mode");           // of the program folder
    QTest::addColumn<bool>("anotherUsers");  // the program folder belongs to another user
    QTest::addColumn<QByteArray>("record");  // what stands at record.dat there: "", "own" or "planted"
    QTest::addColumn<bool>("perPlayerOnly");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<PlaceProblem>("problem");

    const QByteArray beside = "@/program/record.dat";
    const QByteArray inData = "@/data/rukimo/record.dat";
    const QByteArray none;
    const PlaceProblem fine = PlaceProblem::None;
    QTest::newRow("writable") << QByteArray("@/program/") << 0755 << false << none << false << beside << fine;
    QTest::newRow("writable, no final slash")
        << QByteArray("@/program") << 0755 << false << none << false << beside << fine;
    QTest::newRow("writable, built per player")
        << QByteArray("@/program/") << 0755 << false << none << true << inData << fine;
    // A missing program folder is no problem to report; the record simply goes to the player's
    // folder.
    QTest::newRow("gone") << QByteArray("@/gone/") << 0755 << false << none << false << inData << fine;
    // With no program folder known, the policy that prefers it gives the bare name and a problem.
    // The same empty value in the PerPlayer row below does no harm, as that policy has no use for
    // it.
    QTest::newRow("unknown") << QByteArray() << 0755 << false << none << false << QByteArray("record.dat")
                             << PlaceProblem::UnknownProgramDir;
    QTest::newRow("unknown, built per player") << QByteArray() << 0755 << false << none << true << inData << fine;
    // A folder others may write could hold a record.dat of theirs: a link
    // to one of the player's files, say.
    QTest::newRow("writable by others") << QByteArray("@/program/") << 0777 << false << none << false << inData
                                        << fine;
    QTest::newRow("writable by others, a link planted there")
        << QByteArray("@/program/") << 0777 << false << QByteArray("planted") << false << inData << fine;
    QTest::newRow("writable by the group")
        << QByteArray("@/program/") << 0775 << false << none << false << inData << fine;
    // In a sticky folder users cannot remove or rename each other's entries, but anyone may add
    // one. With no record yet, another user could put one there first, so the player's folder is
    // chosen.
    QTest::newRow("sticky and shared, no record yet")
        << QByteArray("@/program/") << 01777 << false << none << false << inData << fine;
    // Here the sticky bit protects the entry: other users cannot swap the player's record for
    // something else, so it may stay beside the game.
    QTest::newRow("sticky and shared, the player's own record")
        << QByteArray("@/program/") << 01777 << false << QByteArray("own") << false << beside << fine;
    QTest::newRow("sticky and shared, another user's record")
        << QByteArray("@/program/") << 01777 << false << QByteArray("planted") << false << inData << fine;
    QTest::newRow("another user's folder")
        << QByteArray("@/program/") << 0755 << true << none << false << inData << fine;
}

void ProgressLocationTest::aWritableProgramFolderKeepsTheRecordBesideTheGame()
{
    QFETCH(QByteArray, programDir);
    QFETCH(int, mode);
    QFETCH(bool, anotherUsers);
    QFETCH(QByteArray, record);
    QFETCH(bool, perPlayerOnly);
    QFETCH(QByteArray, path);
    QFETCH(PlaceProblem, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program")));
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray program = root + "/program";
    const QByteArray recordFile = program + "/record.dat";
    if (!record.isEmpty()) {
        // The link points at a file of the player's, so that the owner of the
        // link and not the one of its target decides.
        QFile victim(dir.path() + QStringLiteral("/victim"));
        QVERIFY(victim.open(QIODevice::WriteOnly));
        victim.close();
        QVERIFY(QFile::link(victim.fileName(), QFile::decodeName(recordFile)));
        if (record == "planted" && ::lchown(recordFile.constData(), kAnotherUser, kAnotherUser) != 0)
            QSKIP("only root can hand a link to another user");
    }
    if (anotherUsers && ::chown(program.constData(), kAnotherUser, kAnotherUser) != 0)
        QSKIP("only root can hand a folder to another user");
    QCOMPARE(::chmod(program.constData(), static_cast<mode_t>(mode)), 0);

    const DataHome dataHome{(root + "/data").toStdString(), (root + "/home").toStdString()};
    const RecordPlace place = chooseRecordPlace(expand(programDir, root).toStdString(), dataHome,
                                                perPlayerOnly ? ProgressPolicy::PerPlayer
                                                              : ProgressPolicy::BesideProgramWhenWritable);
    QCOMPARE(QByteArray::fromStdString(place.path), expand(path, root));
    QCOMPARE(place.problem, problem);
}

void ProgressLocationTest::aReadOnlyMountSendsTheRecordToThePlayerEvenForRoot()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data")));
    const QByteArray root = QFile::encodeName(dir.path());
    const DataHome dataHome{(root + "/data").toStdString(), std::nullopt};
    {
        // The inner block ends this mount before the data folder gets its own, so the second half
        // runs with the program folder writable again.
        const auto mounted = readOnlyMount(dir.path() + QStringLiteral("/program"));
        if (!mounted)
            QSKIP("a read-only bind mount is not allowed here");
        const RecordPlace place = chooseRecordPlace((root + "/program/").toStdString(), dataHome,
                                                    ProgressPolicy::BesideProgramWhenWritable);
        QCOMPARE(QByteArray::fromStdString(place.path), root + "/data/rukimo/record.dat");
        QCOMPARE(place.problem, PlaceProblem::None);
    }
    // A read-only data folder leaves no place at all, and says so.
    const auto mounted = readOnlyMount(dir.path() + QStringLiteral("/data"));
    // A plain check instead of a skip: the first mount has shown that this machine allows it, so a
    // refusal now is a real failure.
    QVERIFY(mounted);
    // HOME is unset and the program folder unknown, so the read-only data folder is the only
    // candidate left. It holds no rukimo folder, which makes data itself the blocker.
    const RecordPlace place = chooseRecordPlace({}, dataHome, ProgressPolicy::PerPlayer);
    QCOMPARE(place.problem, PlaceProblem::ReadOnly);
    QCOMPARE(QByteArray::fromStdString(place.blocker), root + "/data");
    // A save there all the same is refused for the same reason.
    QCOMPARE(RecordStore().write(place.path, 2).error, WriteError::ReadOnly);
}

void ProgressLocationTest::theFirstSaveMakesTheMissingFoldersPrivate()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("home")));
    // 0751 differs from the 0700 expected of new folders, so a save that also changed the existing
    // home would be noticed at the end.
    QVERIFY(::chmod(QFile::encodeName(dir.path() + QStringLiteral("/home")).constData(), 0751) == 0);
    const QByteArray root = QFile::encodeName(dir.path());
    const RecordPlace place = chooseRecordPlace({}, DataHome{std::nullopt, (root + "/home").toStdString()},
                                                ProgressPolicy::PerPlayer);
    QVERIFY(place.usable());

    RecordStore store;
    // Reading a record that is not there must report it as absent without creating the folders on
    // the way; only the write may do that.
    QVERIFY(!store.read(place.path).exists);
    QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/home/.local")));  // reading made nothing
    QVERIFY(store.write(place.path, 3).ok());

    QFile record(QFile::decodeName(QByteArray::fromStdString(place.path)));
    QVERIFY(record.open(QIODevice::ReadOnly));
    // The value 3 is stored as two bytes, low byte first. The length is given because the second
    // byte is zero and would otherwise end the literal after one byte.
    QCOMPARE(record.readAll(), QByteArray("\x03\x00", 2));
    // Every folder on the way is checked, not just the last: a single one left open to others
    // would show here.
    for (const char* made : {"/home/.local", "/home/.local/share", "/home/.local/share/rukimo"})
        QCOMPARE(modeOf(dir.path() + QLatin1String(made)), mode_t{0700});
    QCOMPARE(modeOf(dir.path() + QStringLiteral("/home")), mode_t{0751});  // an existing folder keeps its mode
    QCOMPARE(store.read(place.path).value, 3);
}

void ProgressLocationTest::theRecordRulesHoldInThePerPlayerFolder_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QByteArray>("after");  // the file's bytes after writing 2, for a regular file
    QTest::newRow("a FIFO") << QStringLiteral("fifo") << false << QByteArray();
    QTest::newRow("a directory") << QStringLiteral("directory") << false << QByteArray();
    QTest::newRow("a link to a device") << QStringLiteral("device") << false << QByteArray();
    // The file starts as 04 00 aa bb cc. Writing 2 replaces the first two bytes with 02 00 and
    // must leave the three after them in place.
    QTest::newRow("a longer file is not truncated")
        << QStringLiteral("long") << true << QByteArray::fromHex("0200aabbcc");
}

void ProgressLocationTest::theRecordRulesHoldInThePerPlayerFolder()
{
    QFETCH(QString, entry);
    QFETCH(bool, stored);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("data/rukimo")));
    const QString record = dir.path() + QStringLiteral("/data/rukimo/record.dat");
    const QByteArray native = QFile::encodeName(record);
    if (entry == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    else if (entry == QLatin1String("directory"))
        QVERIFY(QDir().mkdir(record));
    else if (entry == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), record));
    else {
        QFile file(record);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray::fromHex("0400aabbcc")), 5);
    }
    const DataHome dataHome{QFile::encodeName(dir.path() + QStringLiteral("/data")).toStdString(), std::nullopt};
    const RecordPlace place = chooseRecordPlace({}, dataHome, ProgressPolicy::PerPlayer);
    // What stands at record.dat has no say in this choice: the path is the same for the FIFO, the
    // folder, the device link and the file.
    QCOMPARE(QByteArray::fromStdString(place.path), native);

    // Neither reading nor writing may wait on what stands there.
    auto attempt = std::async(std::launch::async, [&] {
        // The read goes first, so that it sees the 4 the file starts with and not the 2 written
        // after it.
        RecordStore store;
        const ReadResult read = store.read(place.path);
        return std::make_pair(read, store.write(place.path, 2));
    });
    QVERIFY(attempt.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
    const auto [read, written] = attempt.get();
    // For the FIFO, the folder and the device link, exists is expected to be false although
    // something stands there: it tells of a usable record, not of a name in the folder.
    QCOMPARE(read.exists, stored);
    QCOMPARE(written.ok(), stored);
    if (stored) {
        QCOMPARE(read.value, 4);
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), after);
    }
}

// Each obstacle must be reported by its own cause. The size cap and the full disk both stop the
// file from growing, yet only the full disk counts as NoSpace.
void ProgressLocationTest::aFailedFirstSaveLeavesNothingBehind_data()
{
    QTest::addColumn<int>("obstacle");
    QTest::addColumn<WriteError>("error");
    QTest::newRow("a file took the folder's place") << int(Obstacle::FileInThePlace) << WriteError::NotAFolder;
    QTest::newRow("a link to nothing took it") << int(Obstacle::DanglingLink) << WriteError::DanglingLink;
    QTest::newRow("files may not grow") << int(Obstacle::FileSizeCap) << WriteError::SystemError;
    QTest::newRow("a full file system") << int(Obstacle::FullDisk) << WriteError::NoSpace;
}

// Between the start and the first save something stands in the way: the
// save fails with its reason, and no folder or file of it is left.
void ProgressLocationTest::aFailedFirstSaveLeavesNothingBehind()
{
    QFETCH(int, obstacle);
    QFETCH(WriteError, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const QString data = dir.path() + QStringLiteral("/data");
    // The place is chosen while the way is still clear and comes out usable. The obstacle appears
    // only afterwards, so it is the save that has to discover it.
    const RecordPlace place = chooseRecordPlace({}, DataHome{QFile::encodeName(data).toStdString(), std::nullopt},
                                                ProgressPolicy::PerPlayer);
    QVERIFY(place.usable());
    // The mount covers the whole temporary root, so the chosen path now leads into the full file
    // system. The guard stays in mounted to the end of the test, past the last look at the tree.
    const auto mounted = static_cast<Obstacle>(obstacle) == Obstacle::FullDisk ? fullFileSystem(dir.path())
                                                                               : std::nullopt;
    switch (static_cast<Obstacle>(obstacle)) {
    case Obstacle::FileInThePlace: QVERIFY(QFile(data).open(QIODevice::WriteOnly)); break;
    case Obstacle::DanglingLink: QVERIFY(QFile::link(dir.path() + QStringLiteral("/gone"), data)); break;
    case Obstacle::FileSizeCap: break;
    case Obstacle::FullDisk:
        if (!mounted)
            QSKIP("a small file system cannot be mounted here");
        break;
    }
    // The obstacle and the filler are already in this list. Equal lists at the end thus mean that
    // the save left nothing of its own and did not clear the obstacle away either.
    const QStringList before = tree(dir.path());

    RecordStore store;
    WriteResult written;
    {
        // A cap of 0 bytes lets a file be created but not grow by a single byte; the other rows
        // pass RLIM_INFINITY. The block keeps the cap to the one write, clear of the checks that
        // follow.
        const FileSizeCap cap(static_cast<Obstacle>(obstacle) == Obstacle::FileSizeCap ? 0 : RLIM_INFINITY);
        QVERIFY(cap.capped());
        written = store.write(place.path, 3);
    }
    QCOMPARE(written.error, error);
    QCOMPARE(tree(dir.path()), before);
}

// A home past PATH_MAX is judged through its folders held open, as the
// save reaches them, and saved to like any other.
void ProgressLocationTest::aHomePastPathMaxIsJudgedAndSavedPieceByPiece()
{
    const testing::DeepFolder home;
    QVERIFY(home.isValid());
    QVERIFY(home.path().size() > PATH_MAX);
    const RecordPlace place = chooseRecordPlace({}, DataHome{std::nullopt, home.path()}, ProgressPolicy::PerPlayer);
    QCOMPARE(place.problem, PlaceProblem::None);
    // The deep path ends in a slash already, so the rest is appended without one.
    QCOMPARE(place.path, home.path() + ".local/share/rukimo/record.dat");

    RecordStore store;
    QVERIFY(store.write(place.path, 3).ok());
    // Read back through the folder helper, because the full path is too long to be opened in one
    // call.
    QCOMPARE(QByteArray::fromStdString(home.get(".local/share/rukimo/record.dat").value_or("")),
             QByteArray::fromHex("0300"));
    QCOMPARE(store.read(place.path).value, 3);
}

void ProgressLocationTest::twoStoresSavingAtOnceBothSucceed_data()
{
    QTest::addColumn<QString>("existing");  // what stands before the two saves, under the temporary root
    // With nothing there, the two saves also race to create data and rukimo. The second row makes
    // both beforehand and leaves only the race for the file.
    QTest::newRow("a fresh per-player folder") << QString();
    QTest::newRow("the data folder, no record yet") << QStringLiteral("data/rukimo");
}

// Two instances answering Yes at the same moment: neither may be told its
// save failed, and the record holds one of the two values whole. The race
// is narrow, so it is run many times over.
void ProgressLocationTest::twoStoresSavingAtOnceBothSucceed()
{
    QFETCH(QString, existing);
    constexpr int kRounds = 300;
    int failedRounds = 0;
    QStringList failures;
    for (int round = 0; round < kRounds; ++round) {
        // A new tree for each round; otherwise only the first one would race to create anything.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!existing.isEmpty())
            QVERIFY(QDir(dir.path()).mkpath(existing));
        const QByteArray root = QFile::encodeName(dir.path());
        const RecordPlace place = chooseRecordPlace({}, DataHome{(root + "/data").toStdString(), std::nullopt},
                                                    ProgressPolicy::PerPlayer);
        QVERIFY(place.usable());

        // Each thread builds its store first and then waits for the other, so the two writes start
        // as close together as possible.
        std::barrier start(2);
        // Each thread fills only its own element, and the elements are read after both joins, so
        // no lock is needed.
        WriteResult results[2];
        const auto save = [&](int which) {
            RecordStore store;
            start.arrive_and_wait();
            results[which] = store.write(place.path, static_cast<std::int16_t>(2 + which));
        };
        std::thread first(save, 0);
        std::thread second(save, 1);
        first.join();
        second.join();

        // Failed saves are gathered instead of ending the test at once, so that the count covers
        // all rounds. A round in which both fail adds two messages but counts once.
        bool failed = false;
        for (const WriteResult& result : results) {
            if (!result.ok()) {
                failed = true;
                failures << QStringLiteral("round %1: error %2, errno %3")
                                .arg(round)
                                .arg(static_cast<int>(result.error))
                                .arg(result.systemError);
            }
        }
        failedRounds += failed ? 1 : 0;
        QFile record(QFile::decodeName(QByteArray::fromStdString(place.path)));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QByteArray stored = record.readAll();
        // The two saves write 2 and 3, so 02 00 and 03 00 are the only valid contents. An empty
        // file, a single byte or anything longer fails, whichever save came last.
        QVERIFY2(stored == QByteArray("\x02\x00", 2) || stored == QByteArray("\x03\x00", 2),
                 stored.toHex().constData());
    }
    qInfo("%d of %d rounds had a failed save", failedRounds, kRounds);
    // The first five messages are enough to see the pattern; with 300 rounds there could be up to
    // 600.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 5).join(QStringLiteral("; "))));
}

// The guiless main sets up a QCoreApplication, so the tests run on a machine without a display.
QTEST_GUILESS_MAIN(ProgressLocationTest)
#include "progress_location_test.moc"
