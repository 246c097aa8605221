// The game copied into folders whose names are not UTF-8, and into one whose
// path is longer than PATH_MAX, finds its folder by the executable's own
// path: the stored level is offered, the help is shown, the save lands
// beside the executable, no record.dat appears at the root, and nothing
// new appears in the working directory or in the folders the test made.
// (The root as a whole is not compared: other programs on the machine may
// add to it at any time.)

#include <QDir>
#include <QMenuBar>
#include <QTextBrowser>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>

#include "storage/progress_location.h"
#include "support/box_answerer.h"
#include "support/deep_folder.h"
#include "support/fake_platform.h"
#include "support/temp_program_dir.h"
#include "support/window_fixture.h"
#include "window/application_setup.h"
#include "window/game_window.h"
#include "window/help_window.h"

extern char** environ;

using namespace rukimo;
using namespace rukimo::testing;

namespace {

struct Outcome {
    int status = -1;  // the exit status, or -1 when it did not exit by itself
    QByteArray printed;
};

// Runs argv0 with the working directory cwd (a descriptor, so that any
// length works), collecting what it prints; killed after 60 s.
std::optional<Outcome> runFrom(int cwd, const std::string& argv0)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addfchdir_np(&actions, cwd);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string name = argv0;
    char* argv[] = {name.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, name.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[512];
    for (;;) {
        pollfd waiting{out[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            ::kill(child, SIGKILL);
            break;
        }
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        outcome.printed.append(buffer, n);
    }
    ::close(out[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    return outcome;
}

// Removes a folder and everything in it when it goes out of scope. Qt cannot
// name, so cannot remove, entries whose names are not UTF-8; rm can.
struct RemovedAtEnd {
    QString path;
    ~RemovedAtEnd() { QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), path}); }
};

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

// What stands at /record.dat, where a game that lost its folder would write:
// nothing, or an entry and its bytes.
std::optional<QByteArray> rootRecord()
{
    struct stat entry {};
    if (::lstat("/record.dat", &entry) != 0)
        return std::nullopt;
    QFile file(QStringLiteral("/record.dat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder to run the copy in: the folder's path, descriptors of the folder
// and of the working directory, and the name to start the copy by.
struct Place {
    std::string folder;
    int folderFd = -1;
    int cwdFd = -1;
    QString cwdPath;  // empty when too long for QDir
    std::string argv0;
};

bool put(int folder, const char* name, const QByteArray& bytes, int mode)
{
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

QByteArray get(int folder, const char* name)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QByteArray content;
    char buffer[256];
    ssize_t n = 0;
    while (fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, n);
    if (fd >= 0)
        ::close(fd);
    return content;
}

QStringList entriesAt(int folder)
{
    QStringList names;
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
    while (listing) {
        const dirent* entry = ::readdir(listing);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << QString::fromUtf8(name.toHex());
    }
    if (listing)
        ::closedir(listing);
    names.sort();
    return names;
}

}  // namespace

class ProgramFolderWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theGameWorksBesideItsExecutableWhateverTheFolderIsNamed_data();
    void theGameWorksBesideItsExecutableWhateverTheFolderIsNamed();
    void anUnknownProgramFolderWritesNothingAnywhere();
};

void ProgramFolderWindowTest::initTestCase()
{
    prepareApplication(*qApp);
}

void ProgramFolderWindowTest::theGameWorksBesideItsExecutableWhateverTheFolderIsNamed_data()
{
    QTest::addColumn<QByteArray>("name");  // empty: a folder past PATH_MAX
    QTest::newRow("Shift_JIS ルキモ") << QByteArray("\x83\x8B\x83\x4C\x83\x82");
    QTest::newRow("EUC-JP ルキモ") << QByteArray("\xA5\xEB\xA5\xAD\xA5\xE2");
    QTest::newRow("a lone 0xff") << QByteArray("game\xFF");
    QTest::newRow("a path past PATH_MAX") << QByteArray();
}

void ProgramFolderWindowTest::theGameWorksBesideItsExecutableWhateverTheFolderIsNamed()
{
    QFETCH(QByteArray, name);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const RemovedAtEnd removed{root.path()};
    std::unique_ptr<DeepFolder> deep;
    Place place;
    const std::string rootBytes = QFile::encodeName(root.path()).toStdString();
    if (name.isEmpty()) {
        deep = std::make_unique<DeepFolder>();
        QVERIFY(deep->isValid());
        QVERIFY(deep->path().size() > PATH_MAX);
        place.folder = deep->path();
        place.folderFd = ::dup(deep->folder());
        // The system starts no program by a path past PATH_MAX: the copy is
        // started by a name relative to the folder holding its own.
        place.cwdFd = ::dup(deep->parent());
        place.argv0 = "./" + deep->name() + "/probe";
    } else {
        place.folder = rootBytes + '/' + name.toStdString() + '/';
        QCOMPARE(::mkdir(place.folder.c_str(), 0755), 0);
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("work")));
        place.folderFd = ::open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        place.cwdPath = root.path() + QStringLiteral("/work");
        place.cwdFd = ::open(QFile::encodeName(place.cwdPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        place.argv0 = place.folder + "probe";
    }
    QVERIFY(place.folderFd >= 0 && place.cwdFd >= 0);

    QFile probe(QStringLiteral(RUKIMO_PROGRAM_FOLDER_PROBE));
    QFile help(QStringLiteral(RUKIMO_HELP_DOCUMENT));
    QVERIFY(probe.open(QIODevice::ReadOnly) && help.open(QIODevice::ReadOnly));
    QVERIFY(put(place.folderFd, "probe", probe.readAll(), 0755));
    QVERIFY(put(place.folderFd, "Rukimo.html", help.readAll(), 0644));
    QVERIFY(put(place.folderFd, "record.dat", QByteArray("\x03\x00", 2), 0644));

    const std::optional<QByteArray> rootRecordBefore = rootRecord();
    const QStringList tempBefore = entries(root.path());
    const QStringList cwdBefore = entriesAt(place.cwdFd);
    const std::optional<Outcome> outcome = runFrom(place.cwdFd, place.argv0);
    const std::optional<QByteArray> rootRecordAfter = rootRecord();
    const QStringList tempAfter = entries(root.path());
    const QStringList cwdAfter = entriesAt(place.cwdFd);
    const QByteArray stored = get(place.folderFd, "record.dat");
    const QStringList folderAfter = entriesAt(place.folderFd);
    ::close(place.folderFd);
    ::close(place.cwdFd);

    QVERIFY(outcome.has_value());
    QCOMPARE(outcome->status, 0);
    const QList<QByteArray> lines = outcome->printed.split('\n');
    QVERIFY2(lines.size() >= 6, outcome->printed.constData());
    QCOMPARE(lines[0], "folder " + QByteArray::fromStdString(place.folder).toHex());
    QCOMPARE(lines[1], QByteArray("offers 1"));
    QCOMPARE(lines[2], QByteArray("level 3"));
    QCOMPARE(lines[3], QByteArray("help 1"));
    QCOMPARE(lines[4], QByteArray("boxes 1"));  // the save prompt, and no error after it
    QCOMPARE(lines[5], QByteArray("ended 1"));
    QCOMPARE(stored, QByteArray("\x04\x00", 2));

    QCOMPARE(rootRecordAfter, rootRecordBefore);
    QCOMPARE(tempAfter, tempBefore);
    QCOMPARE(cwdAfter, cwdBefore);
    QCOMPARE(folderAfter.size(), 3);  // probe, Rukimo.html and record.dat, nothing more
}

// A folder that could not be found: the game starts, help says it has no
// file, the save is refused with a message, no record.dat appears at the
// root, and nothing is written in the working directory.
void ProgramFolderWindowTest::anUnknownProgramFolderWritesNothingAnywhere()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    const std::optional<QByteArray> rootRecordBefore = rootRecord();
    {
        WindowFixture f(6);
        QVERIFY(f.open(std::string{}, besideProgram(std::string{})));
        GameWindow& window = f.window();
        for (int i = 0; i < 7; ++i)
            window.deliverTick();
        QCOMPARE(window.game().form.state.level, 1);
        window.menuBar()->actions().front()->trigger();
        QVERIFY(window.helpWindow()->browser()->toPlainText().contains(QStringLiteral("ヘルプファイル")));

        window.game().form.state.level = 3;
        BoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok});
        window.close();
        QCOMPARE(answerer.seen().size(), 2u);
        QVERIFY(answerer.seen()[1].text.startsWith(QStringLiteral("ゲームを保存できませんでした。")));
        QVERIFY(!window.game().ended);
    }
    const QStringList cwdAfter = entries(QDir::currentPath());
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(cwdAfter, QStringList{});
    QCOMPARE(rootRecord(), rootRecordBefore);
}

QTEST_MAIN(ProgramFolderWindowTest)
#include "program_folder_window_test.moc"
