#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <climits>
#include <csignal>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/record_file.h"
#include "storage/record_store.h"
#include "storage/system_calls.h"
#include "support/deep_folder.h"
#include "support/file_size_cap.h"

using namespace rukimo;
using rukimo::testing::FileSizeCap;

namespace rukimo {

// Readable names in failed comparisons.
char* toString(WriteError error)
{
    switch (error) {
    case WriteError::None: return qstrdup("None");
    case WriteError::NotRegularFile: return qstrdup("NotRegularFile");
    case WriteError::NotAFolder: return qstrdup("NotAFolder");
    case WriteError::DanglingLink: return qstrdup("DanglingLink");
    case WriteError::ForeignLink: return qstrdup("ForeignLink");
    case WriteError::NoPermission: return qstrdup("NoPermission");
    case WriteError::ReadOnly: return qstrdup("ReadOnly");
    case WriteError::NoSpace: return qstrdup("NoSpace");
    case WriteError::FolderMissing: return qstrdup("FolderMissing");
    case WriteError::NameTooLong: return qstrdup("NameTooLong");
    case WriteError::LinkLoop: return qstrdup("LinkLoop");
    case WriteError::KeptChanging: return qstrdup("KeptChanging");
    case WriteError::SystemError: return qstrdup("SystemError");
    }
    return qstrdup("unknown WriteError");
}

}  // namespace rukimo

namespace {

// record.dat in a folder whose bytes end in '/'.
std::string recordPath(const std::string& folder)
{
    // Plain concatenation: without its final '/', a folder "/tmp/a" would give "/tmp/arecord.dat",
    // a name beside the folder instead of inside it.
    return folder + "record.dat";
}

// What stands at record.dat in the refusal cases.
enum class Entry { Directory, Fifo, Socket, DanglingLink, LinkToDirectory, LinkToFifo, LinkToDevFull, LinkLoop };

// Root passes the permission checks, so the tests that expect EACCES skip themselves with this
// text.
const char* const runningAsRoot = "running as root: permission bits do not stop access";

// The owner given to entries that stand for another user's.
constexpr uid_t kAnotherUser = 65534;

// Native bytes of a temporary directory, ending in '/'.
std::string directoryBytes(const QTemporaryDir& dir)
{
    // encodeName gives the bytes the file system sees, and the added '/' is what recordPath counts
    // on.
    return QFile::encodeName(dir.path()).toStdString() + '/';
}

// The whole content of a file, read without Qt so that any name bytes work.
QByteArray fileBytes(const std::string& path)
{
    // A file that cannot be opened and an empty file both give an empty array; a test that must
    // tell them apart looks at the entry itself.
    QByteArray content;
    // With O_NONBLOCK, opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[256];
    ssize_t n = 0;
    // Content longer than the buffer takes several rounds; 300 bytes arrive as 256 and then 44.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

// Creates the file or empties an existing one first, and returns true only if all bytes went in
// and the close succeeded too.
bool putBytes(const std::string& path, const QByteArray& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // There is no retry: a short count is reported as failure, and the test that asked for the
    // file stops there.
    const bool written = ::write(fd, content.constData(), static_cast<std::size_t>(content.size())) == content.size();
    // The close stands left of && so that it runs even after a failed write; the other way round
    // the descriptor would stay open and upset the count in cleanup.
    return ::close(fd) == 0 && written;
}

// lstat looks at the name itself, so a link whose target is missing still counts as an entry.
bool entryExists(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// Hidden brings in dot names and System brings in FIFOs, sockets and broken links, so a stray
// leftover cannot go unnoticed. Sorting by name makes two lists comparable whatever order the
// folder returns.
QStringList namesIn(const QTemporaryDir& dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Each entry in /proc/self/fd is one open descriptor. Listing the folder opens one more, but that
// happens in both counts and cancels out. System is needed because links to sockets and pipes have
// no path behind them and would otherwise be left out as broken.
qsizetype openDescriptorCount()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// Runs call on a thread of its own and gives its result if it came back
// within two seconds. Otherwise a FIFO at path gets a reader, a writer and
// two bytes, so that a blocked open, read or write returns and the test
// fails instead of hanging.
template <typename Call>
auto promptly(Call call, const std::string& path) -> std::optional<decltype(call())>
{
    // The async policy forces a real thread; a deferred call would not start until get or wait,
    // and wait_for would never report it ready.
    auto future = std::async(std::launch::async, call);
    if (future.wait_for(std::chrono::seconds(2)) == std::future_status::ready)
        return future.get();
    // On Linux, opening a FIFO with O_RDWR succeeds without a partner and supplies both ends at
    // once, which releases a blocked open on either side.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // Two bytes are as many as a record's value has, so a blocked read of it is satisfied in
        // full.
        [[maybe_unused]] const ssize_t unblocked = ::write(fd, "\0\0", 2);
    }
    // The call may hold references to the caller's locals, so it must end before this function
    // returns. The descriptor stays open until then, because closing it would take the reader or
    // writer away again.
    future.wait();
    if (fd >= 0)
        ::close(fd);
    // A call that returned only after this help still counts as late, so its result is dropped.
    return std::nullopt;
}

// Holds a listening socket open for the length of a test.
class BoundSocket {
public:
    BoundSocket() = default;
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    ~BoundSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool bindTo(const std::string& path)
    {
        // The braces zero the whole address, and the path's terminating NUL comes from that, since
        // the copy below writes none.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Using >= keeps one byte free for the terminator: with the 108 bytes sun_path has on
        // Linux, the longest path accepted is 107. A longer one returns false, and the test skips
        // its row.
        if (path.size() >= sizeof address.sun_path)
            return false;
        path.copy(address.sun_path, path.size());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // bind is what creates the entry in the folder. If it fails, fd_ is already set and the
        // destructor closes it.
        return fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
private:
    int fd_ = -1;
};

// A folder made by its native bytes. QTemporaryDir goes by QString names and
// cannot remove one that is not UTF-8, so the folder removes itself and the
// record inside.
class NativeFolder {
public:
    // The path has to end in '/', because the destructor passes it to recordPath. mkdir also fails
    // on a name that already exists, and made() then returns false.
    explicit NativeFolder(std::string path) : path_(std::move(path)) { made_ = ::mkdir(path_.c_str(), 0755) == 0; }
    // A copy would remove the folder while the other object still used it.
    NativeFolder(const NativeFolder&) = delete;
    NativeFolder& operator=(const NativeFolder&) = delete;
    // rmdir takes only an empty folder, so the record has to go first. If no record was written,
    // the unlink simply fails and does no harm.
    ~NativeFolder()
    {
        ::unlink(recordPath(path_).c_str());
        ::rmdir(path_.c_str());
    }
    bool made() const { return made_; }
    const std::string& path() const { return path_; }
private:
    std::string path_;
    bool made_ = false;
};

// Returns false when the entry cannot be created, which the caller turns into a skip. The socket
// belongs to the caller because its descriptor must outlive this function.
bool makeEntry(Entry entry, const std::string& dir, BoundSocket& socket)
{
    const std::string path = recordPath(dir);
    switch (entry) {
    case Entry::Directory: return ::mkdir(path.c_str(), 0755) == 0;
    case Entry::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
    case Entry::Socket: return socket.bindTo(path);
    // The target is a relative name, so it is looked up in the link's own folder, where nothing is
    // called missing.dat.
    case Entry::DanglingLink: return ::symlink("missing.dat", path.c_str()) == 0;
    // The targets of this case and the next are created beside the link and therefore show up in
    // namesIn as well.
    case Entry::LinkToDirectory:
        return ::mkdir((dir + "folder").c_str(), 0755) == 0 && ::symlink("folder", path.c_str()) == 0;
    case Entry::LinkToFifo:
        return ::mkfifo((dir + "pipe").c_str(), 0644) == 0 && ::symlink("pipe", path.c_str()) == 0;
    case Entry::LinkToDevFull: return ::symlink("/dev/full", path.c_str()) == 0;
    // The link names itself, so resolving it never ends and the system gives up with ELOOP.
    case Entry::LinkLoop: return ::symlink("record.dat", path.c_str()) == 0;
    }
    return false;
}

// How a save makes a new record: an unnamed file linked into place, or,
// where the file system has no unnamed files or /proc is missing, a
// temporary name.
enum class Route { Unnamed, Named, UnnamedWithoutProc };

// The system calls of a save, with a hook before it opens record.dat to
// write and before it names a new one, and failures on demand: the race
// and the disk a test needs, placed between two calls. It also notes, in
// order, what the save writes, syncs, names and closes.
class FaultyCalls : public SystemCalls {
public:
    FaultyCalls(Route route, std::string root) : route_(route), root_(std::move(root)) {}

    std::function<void()> beforeOpeningRecord;
    std::function<void()> beforeNaming;
    int fileSyncError = 0;    // errno for syncing a file, or 0
    int folderSyncError = 0;  // errno for syncing a folder, or 0
    QStringList log;

    int statAt(int folder, const char* name, struct stat* status, int flags) override
    {
        if (folder == AT_FDCWD && !procAvailable() && std::string(name).rfind("/proc/", 0) == 0)
            return failWith(ENOENT);
        return SystemCalls::statAt(folder, name, status, flags);
    }
    int openAt(int folder, const char* name, int flags, mode_t mode) override
    {
        if ((flags & O_TMPFILE) == O_TMPFILE && route_ == Route::Named)
            return failWith(EOPNOTSUPP);
        if (isRecord(name) && (flags & O_ACCMODE) != O_RDONLY && beforeOpeningRecord)
            beforeOpeningRecord();
        return SystemCalls::openAt(folder, name, flags, mode);
    }
    ssize_t writeAt(int fd, const void* bytes, size_t size, off_t offset) override
    {
        log << QStringLiteral("write");
        return SystemCalls::writeAt(fd, bytes, size, offset);
    }
    int sync(int fd) override
    {
        const bool folder = isFolder(fd);
        log << (folder ? QStringLiteral("sync folder ") + nameOf(fd) : QStringLiteral("sync file"));
        if (const int error = folder ? folderSyncError : fileSyncError)
            return failWith(error);
        return SystemCalls::sync(fd);
    }
    int syncData(int fd) override
    {
        log << QStringLiteral("sync file data");
        if (fileSyncError != 0)
            return failWith(fileSyncError);
        return SystemCalls::syncData(fd);
    }
    int syncFileSystem(int fd) override
    {
        log << QStringLiteral("sync file system");
        return SystemCalls::syncFileSystem(fd);
    }
    int close(int fd) override
    {
        if (!isFolder(fd))
            log << QStringLiteral("close file");
        return SystemCalls::close(fd);
    }
    int renameAt(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) override
    {
        if (isRecord(to) && beforeNaming)
            beforeNaming();
        const int result = SystemCalls::renameAt(fromFolder, from, toFolder, to, flags);
        if (result == 0)
            log << QStringLiteral("rename");
        return result;
    }
    int linkAt(int fromFolder, const char* from, int toFolder, const char* to, int flags) override
    {
        if (fromFolder == AT_FDCWD && !procAvailable())
            return failWith(ENOENT);
        if (isRecord(to) && beforeNaming)
            beforeNaming();
        const int result = SystemCalls::linkAt(fromFolder, from, toFolder, to, flags);
        if (result == 0)
            log << QStringLiteral("link");
        return result;
    }

private:
    static int failWith(int error)
    {
        errno = error;
        return -1;
    }
    static bool isRecord(const char* name) { return std::string(name) == "record.dat"; }
    static bool isFolder(int fd)
    {
        struct stat status {};
        return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    }
    bool procAvailable() const { return route_ != Route::UnnamedWithoutProc; }
    // The folder's path under the test's root: "." for the root itself.
    QString nameOf(int fd) const
    {
        char target[PATH_MAX] = {};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
        const std::string path(target, n > 0 ? static_cast<std::size_t>(n) : 0);
        if (path == root_)
            return QStringLiteral(".");
        if (path.rfind(root_ + '/', 0) == 0)
            return QString::fromStdString(path.substr(root_.size() + 1));
        return QString::fromStdString(path);
    }

    Route route_;
    std::string root_;
};

// Whether the file system of folder has unnamed files (O_TMPFILE).
bool hasUnnamedFiles(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// What a test places at record.dat while a save runs.
enum class Planted { Record, OwnLink, ForeignLink, Directory };

bool plant(Planted planted, const std::string& folder)
{
    const std::string path = recordPath(folder);
    switch (planted) {
    case Planted::Record: return putBytes(path, QByteArray::fromHex("0900ee"));
    case Planted::OwnLink:
    case Planted::ForeignLink:
        if (!putBytes(folder + "real.dat", QByteArray::fromHex("0900ee")) || ::symlink("real.dat", path.c_str()) != 0)
            return false;
        return planted == Planted::OwnLink || ::lchown(path.c_str(), kAnotherUser, kAnotherUser) == 0;
    case Planted::Directory: return ::mkdir(path.c_str(), 0755) == 0;
    }
    return false;
}

// A process id that no process has: a child's, once it has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

}  // namespace

Q_DECLARE_METATYPE(rukimo::WriteError)
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Planted)

class RecordFileTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void missingFileIsNoProgressAndStaysMissing();
    void readsLittleEndianValue_data();
    void readsLittleEndianValue();
    void shorterThanTwoBytesIsNoProgress_data();
    void shorterThanTwoBytesIsNoProgress();
    void createsFileOfExactlyTwoBytes_data();
    void createsFileOfExactlyTwoBytes();
    void overwritesOnlyTheFirstTwoBytesInPlace_data();
    void overwritesOnlyTheFirstTwoBytesInPlace();
    void refusesWhatIsNotARegularFileWithoutBlocking_data();
    void refusesWhatIsNotARegularFileWithoutBlocking();
    void followsOnlyThePlayersOwnLinkToARegularFile_data();
    void followsOnlyThePlayersOwnLinkToARegularFile();
    void failedWriteIsNeverSuccess_data();
    void failedWriteIsNeverSuccess();
    void aFirstSaveKilledBeforeItsWriteLeavesNoRecord();
    void permissionBitsDecideAccess_data();
    void permissionBitsDecideAccess();
    void creationFailureInReadOnlyDirectoryIsReported();
    void directoryNamesAreNativeBytes_data();
    void directoryNamesAreNativeBytes();
    void aPathTheSystemRefusesIsNeverWritten_data();
    void aPathTheSystemRefusesIsNeverWritten();
    void pathsPastPathMaxWork();
    void relativePathsAreNeverUsed();
    void aSaveIsOnTheDiskBeforeItIsReported_data();
    void aSaveIsOnTheDiskBeforeItIsReported();
    void aSyncThatFailsIsReported_data();
    void aSyncThatFailsIsReported();
    void whatAppearsBeforeTheNamingIsJudgedAndNoTemporaryStays_data();
    void whatAppearsBeforeTheNamingIsJudgedAndNoTemporaryStays();
    void aRecordDeletedBetweenTheLookAndTheOpeningIsMadeAgain_data();
    void aRecordDeletedBetweenTheLookAndTheOpeningIsMadeAgain();
    void aSaveThatCannotSettleSaysSo_data();
    void aSaveThatCannotSettleSaysSo();
    void aFirstSaveKilledAfterItsWriteLeavesNothingLaterSavesKeep_data();
    void aFirstSaveKilledAfterItsWriteLeavesNothingLaterSavesKeep();
    void onlyTheTemporariesOfEndedSavesAreRemoved_data();
    void onlyTheTemporariesOfEndedSavesAreRemoved();

private:
    // The same object serves all rows, so a state it carried from one call to the next would show
    // up in later rows.
    RecordFile record_;
    qsizetype descriptorsBefore_ = 0;
};

// Every call opens and closes its own descriptor, whatever the outcome.
void RecordFileTest::init()
{
    descriptorsBefore_ = openDescriptorCount();
}

void RecordFileTest::cleanup()
{
    // The test's locals are gone by now, so its sockets and helpers have closed what they held.
    // Without /proc both counts are 0 and this compares nothing.
    QCOMPARE(openDescriptorCount(), descriptorsBefore_);
}

void RecordFileTest::missingFileIsNoProgressAndStaysMissing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ReadResult result = record_.read(recordPath(directoryBytes(dir)));
    QVERIFY(!result.exists);
    // Looking for a record must not create one.
    QVERIFY(namesIn(dir).isEmpty());
}

void RecordFileTest::readsLittleEndianValue_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("value");
    // The low byte comes first: 04 00 is 0x0004, or 4, where the opposite order would give 1024.
    QTest::newRow("04 00, later bytes ignored") << QByteArray::fromHex("0400aabbcc") << 4;
    QTest::newRow("FF FF") << QByteArray::fromHex("ffff") << -1;
    QTest::newRow("00 01") << QByteArray::fromHex("0001") << 256;
    QTest::newRow("01 00") << QByteArray::fromHex("0100") << 1;
    // 00 80 is 0x8000, the sign bit alone, which as a signed 16-bit value is -32768.
    QTest::newRow("lowest, 00 80") << QByteArray::fromHex("0080") << -32768;
    QTest::newRow("highest, FF 7F") << QByteArray::fromHex("ff7f") << 32767;
}

void RecordFileTest::readsLittleEndianValue()
{
    QFETCH(QByteArray, content);
    QFETCH(int, value);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = recordPath(directoryBytes(dir));
    QVERIFY(putBytes(path, content));
    const ReadResult result = record_.read(path);
    QVERIFY(result.exists);
    // QCOMPARE wants the same type on both sides, so the 16-bit value is widened to int.
    QCOMPARE(int(result.value), value);
    QCOMPARE(fileBytes(path), content);
}

void RecordFileTest::shorterThanTwoBytesIsNoProgress_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    // A lone 07 must not pass for the value 7 with an assumed high byte of zero.
    QTest::newRow("one byte") << QByteArray::fromHex("07");
}

void RecordFileTest::shorterThanTwoBytesIsNoProgress()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = recordPath(directoryBytes(dir));
    QVERIFY(putBytes(path, content));
    QVERIFY(!record_.read(path).exists);
    QCOMPARE(fileBytes(path), content);
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("record.dat"))).size(), content.size());
}

void RecordFileTest::createsFileOfExactlyTwoBytes_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("content");
    // The umask takes its bits off the mode a program asks for: a request for 0666 becomes 0644
    // under 022 and 0600 under 077.
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("3") << 3 << QByteArray::fromHex("0300") << 022 << 0644;
    QTest::newRow("-1") << -1 << QByteArray::fromHex("ffff") << 022 << 0644;
    QTest::newRow("256") << 256 << QByteArray::fromHex("0001") << 022 << 0644;
    QTest::newRow("-32768") << -32768 << QByteArray::fromHex("0080") << 022 << 0644;
    QTest::newRow("umask 077 narrows the mode") << 5 << QByteArray::fromHex("0500") << 077 << 0600;
}

void RecordFileTest::createsFileOfExactlyTwoBytes()
{
    QFETCH(int, value);
    QFETCH(QByteArray, content);
    QFETCH(int, mask);
    QFETCH(int, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = recordPath(directoryBytes(dir));
    // The mask applies to the whole process. It is put back straight after the write, before the
    // first comparison that could return early.
    const mode_t previousMask = ::umask(static_cast<mode_t>(mask));
    const WriteResult written = record_.write(path, static_cast<std::int16_t>(value));
    ::umask(previousMask);
    QCOMPARE(written.error, WriteError::None);
    QCOMPARE(fileBytes(path), content);
    struct stat status {};
    QCOMPARE(::lstat(path.c_str(), &status), 0);
    QVERIFY(S_ISREG(status.st_mode));
    // 07777 keeps the permission, set-id and sticky bits and drops the file type, which the line
    // above has checked.
    QCOMPARE(int(status.st_mode & 07777), mode);
    const ReadResult result = record_.read(path);
    QVERIFY(result.exists);
    QCOMPARE(int(result.value), value);
}

void RecordFileTest::overwritesOnlyTheFirstTwoBytesInPlace_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("after");
    // 2 is stored as 02 00 and replaces 04 00, while aa bb cc stay where they are; a write that
    // truncated the file would lose them.
    QTest::newRow("later bytes kept") << QByteArray::fromHex("0400aabbcc") << 2 << QByteArray::fromHex("0200aabbcc");
    QTest::newRow("two bytes") << QByteArray::fromHex("ffff") << 1 << QByteArray::fromHex("0100");
    QTest::newRow("empty file grows to two") << QByteArray() << 5 << QByteArray::fromHex("0500");
    // 256 is 0x0100, so the old 07 becomes 00 and 01 is appended.
    QTest::newRow("one byte grows to two") << QByteArray::fromHex("07") << 256 << QByteArray::fromHex("0001");
}

void RecordFileTest::overwritesOnlyTheFirstTwoBytesInPlace()
{
    QFETCH(QByteArray, before);
    QFETCH(int, value);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = recordPath(directoryBytes(dir));
    QVERIFY(putBytes(path, before));
    struct stat original {};
    QCOMPARE(::lstat(path.c_str(), &original), 0);
    QCOMPARE(record_.write(path, static_cast<std::int16_t>(value)).error, WriteError::None);
    QCOMPARE(fileBytes(path), after);
    struct stat updated {};
    QCOMPARE(::lstat(path.c_str(), &updated), 0);
    // The same inode shows that the file was written in place. Writing a new file and renaming it
    // over the old one would give right bytes but fail here.
    QCOMPARE(updated.st_ino, original.st_ino);
    QCOMPARE(updated.st_mode, original.st_mode);
}

void RecordFileTest::refusesWhatIsNotARegularFileWithoutBlocking_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<WriteError>("refusal");
    QTest::newRow("directory") << Entry::Directory << WriteError::NotRegularFile;
    QTest::newRow("FIFO") << Entry::Fifo << WriteError::NotRegularFile;
    QTest::newRow("socket") << Entry::Socket << WriteError::NotRegularFile;
    // A link to nothing has an error of its own; the links to existing targets below are refused
    // for the kind of thing they lead to.
    QTest::newRow("dangling symlink") << Entry::DanglingLink << WriteError::DanglingLink;
    QTest::newRow("symlink to a directory") << Entry::LinkToDirectory << WriteError::NotRegularFile;
    QTest::newRow("symlink to a FIFO") << Entry::LinkToFifo << WriteError::NotRegularFile;
    QTest::newRow("symlink to /dev/full") << Entry::LinkToDevFull << WriteError::NotRegularFile;
    QTest::newRow("symlink to itself") << Entry::LinkLoop << WriteError::LinkLoop;
}

void RecordFileTest::refusesWhatIsNotARegularFileWithoutBlocking()
{
    QFETCH(Entry, entry);
    QFETCH(WriteError, refusal);
    struct stat device {};
    // stat follows links and is asked only in the one row that needs the device. Without it that
    // link would dangle and the row would test something else.
    if (entry == Entry::LinkToDevFull && (::stat("/dev/full", &device) != 0 || !S_ISCHR(device.st_mode)))
        QSKIP("/dev/full is not a character device here");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    const std::string path = recordPath(folder);
    BoundSocket socket;
    if (!makeEntry(entry, folder, socket))
        QSKIP("this kind of entry cannot be made here");
    struct stat original {};
    QCOMPARE(::lstat(path.c_str(), &original), 0);
    // The list is taken after the entry is made, so it includes the targets beside it. A write
    // that followed the dangling link would create missing.dat, and the later list would differ.
    const QStringList names = namesIn(dir);

    // A plain open of a FIFO for reading waits for a writer that never comes, so the call runs
    // under a time limit.
    const auto read = promptly([&] { return record_.read(path); }, path);
    QVERIFY2(read.has_value(), "read did not return within 2 s");
    QVERIFY(!read->exists);

    // Opening a FIFO for writing waits for a reader in the same way.
    const auto written = promptly([&] { return record_.write(path, 3); }, path);
    QVERIFY2(written.has_value(), "write did not return within 2 s");
    QVERIFY(!written->ok());
    QCOMPARE(written->error, refusal);

    struct stat now {};
    QCOMPARE(::lstat(path.c_str(), &now), 0);
    QCOMPARE(now.st_mode, original.st_mode);
    // The entry must still be the same one, not removed and made again with an equal mode.
    QCOMPARE(now.st_ino, original.st_ino);
    QCOMPARE(namesIn(dir), names);
    // namesIn does not look into subfolders, so a file written inside the directory needs this
    // check.
    if (entry == Entry::Directory)
        QVERIFY(QDir(dir.filePath(QStringLiteral("record.dat"))).isEmpty());
}

void RecordFileTest::followsOnlyThePlayersOwnLinkToARegularFile_data()
{
    QTest::addColumn<bool>("anotherUsersLink");
    QTest::addColumn<WriteError>("error");
    QTest::addColumn<QByteArray>("after");  // the target's bytes after writing 7
    // 7 is stored as 07 00 over 09 00, and the trailing ee shows that the target was not
    // truncated.
    QTest::newRow("the player's own link") << false << WriteError::None << QByteArray::fromHex("0700ee");
    QTest::newRow("a link another user planted") << true << WriteError::ForeignLink << QByteArray::fromHex("0900ee");
}

// Another user's link could point at any file of the player's: it is never
// written through, while the player's own is, as always.
void RecordFileTest::followsOnlyThePlayersOwnLinkToARegularFile()
{
    QFETCH(bool, anotherUsersLink);
    QFETCH(WriteError, error);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    const std::string path = recordPath(folder);
    // The target belongs to the user running the test in both rows; the rows differ only in who
    // owns the link.
    QVERIFY(putBytes(folder + "real.dat", QByteArray::fromHex("0900ee")));
    QCOMPARE(::symlink("real.dat", path.c_str()), 0);
    // lchown changes the link, where chown would follow it and give the target away. The call is
    // tried only in the row that needs it, so the other one runs without root.
    if (anotherUsersLink && ::lchown(path.c_str(), kAnotherUser, kAnotherUser) != 0)
        QSKIP("only root can hand a link to another user");

    // Ownership of the link matters only for writing: both rows read 9 through it.
    const ReadResult result = record_.read(path);
    QVERIFY(result.exists);
    QCOMPARE(int(result.value), 9);

    QCOMPARE(record_.write(path, 7).error, error);
    QCOMPARE(fileBytes(folder + "real.dat"), after);
    struct stat link {};
    QCOMPARE(::lstat(path.c_str(), &link), 0);
    // The name must still be a link, not a regular file put in its place.
    QVERIFY(S_ISLNK(link.st_mode));
}

void RecordFileTest::failedWriteIsNeverSuccess_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("capBytes");
    // A cap of 1 lets half of the value in, which is worse than nothing if it stays; a cap of 0
    // stops the write at its first byte.
    QTest::newRow("new file, one byte fits") << false << 1;
    QTest::newRow("new file, nothing fits") << false << 0;
    QTest::newRow("existing empty file") << true << 1;
}

// With files capped at 1 byte the first byte goes in and the second fails,
// as on a disk that fills up; a file the write created is gone again.
void RecordFileTest::failedWriteIsNeverSuccess()
{
    QFETCH(bool, fileExists);
    QFETCH(int, capBytes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = recordPath(directoryBytes(dir));
    if (fileExists)
        QVERIFY(putBytes(path, {}));
    // Declared outside the block so that the result outlives the cap, which applies to the write
    // and not to the checks that follow.
    WriteResult written;
    {
        const FileSizeCap cap(static_cast<rlim_t>(capBytes));
        QVERIFY(cap.capped());
        written = record_.write(path, 0x0102);
    }
    QVERIFY(!written.ok());
    // EFBIG has no enumerator of its own, so it comes back as SystemError and the errno value
    // beside it tells the cause.
    QCOMPARE(written.error, WriteError::SystemError);
    QCOMPARE(written.systemError, EFBIG);
    // Holds for the existing file as well: empty before, it can have gained one byte at most, and
    // a record needs two.
    QVERIFY(!record_.read(path).exists);
    // Nothing is left of a new record, not even under another name.
    QCOMPARE(namesIn(dir), fileExists ? QStringList{QStringLiteral("record.dat")} : QStringList());
}

// A player's program killed between creating the record and writing it:
// SIGXFSZ, the default reaction to the file size cap, ends the child
// process at its first write. A later start finds no record rather than an
// empty one, and a later save makes it whole.
void RecordFileTest::aFirstSaveKilledBeforeItsWriteLeavesNoRecord()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = recordPath(directoryBytes(dir));
    // The kill has to hit a separate process, since the signal would end the test program too.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The default action of SIGXFSZ also dumps core, which a zero limit prevents.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Only the soft limit, the first value, is enforced; at 0 even the first byte is too much.
        const rlimit nothing{0, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &nothing);
        // An ignored or handled signal would be inherited by the child, and the write would then
        // return EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_DFL);
        // If the write comes back after all, _exit ends the child at once, so that it never goes
        // on to run the remaining tests. The parent then sees a normal exit and fails.
        RecordFile().write(path, 3);
        ::_exit(0);
    }
    int status = 0;
    // Waiting here also makes sure that the child is finished before its traces are examined.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, "the save was not killed at its write");

    // Checked apart from the read below, which reports no record for an empty file as well.
    QVERIFY(!entryExists(path));
    QVERIFY(!record_.read(path).exists);
    QVERIFY(record_.write(path, 4).ok());
    QCOMPARE(fileBytes(path), QByteArray::fromHex("0400"));
}

void RecordFileTest::permissionBitsDecideAccess_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<WriteError>("writeError");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<QByteArray>("after");
    const QByteArray stored = QByteArray::fromHex("0400aa");
    QTest::newRow("no permission, 0000") << 0000 << false << WriteError::NoPermission << EACCES << stored;
    QTest::newRow("read-only, 0444") << 0444 << true << WriteError::NoPermission << EACCES << stored;
    // Write permission alone is enough for a save, so write may not depend on opening the file for
    // reading.
    QTest::newRow("write-only, 0200") << 0200 << false << WriteError::None << 0 << QByteArray::fromHex("0200aa");
}

void RecordFileTest::permissionBitsDecideAccess()
{
    QFETCH(int, mode);
    QFETCH(bool, readable);
    QFETCH(WriteError, writeError);
    QFETCH(int, systemError);
    QFETCH(QByteArray, after);
    if (::geteuid() == 0)
        QSKIP(runningAsRoot);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = recordPath(directoryBytes(dir));
    QVERIFY(putBytes(path, QByteArray::fromHex("0400aa")));
    // The mode is set only after the file is filled, as most of these modes would stop putBytes.
    QCOMPARE(::chmod(path.c_str(), static_cast<mode_t>(mode)), 0);

    const ReadResult result = record_.read(path);
    QCOMPARE(result.exists, readable);
    if (readable)
        QCOMPARE(int(result.value), 4);

    const WriteResult written = record_.write(path, 2);
    QCOMPARE(written.error, writeError);
    QCOMPARE(written.systemError, systemError);

    // Without this the files of the first and last rows could not be opened, and fileBytes would
    // return an empty array.
    QCOMPARE(::chmod(path.c_str(), 0644), 0);
    QCOMPARE(fileBytes(path), after);
}

void RecordFileTest::creationFailureInReadOnlyDirectoryIsReported()
{
    if (::geteuid() == 0)
        QSKIP(runningAsRoot);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    // Without its write bit a folder accepts no new names, although it can still be searched.
    QCOMPARE(::chmod(folder.c_str(), 0555), 0);
    const WriteResult written = record_.write(recordPath(folder), 3);
    // Restored before any comparison can return, so that the folder is writable again when it is
    // cleaned up.
    QCOMPARE(::chmod(folder.c_str(), 0755), 0);
    QCOMPARE(written.error, WriteError::NoPermission);
    QCOMPARE(written.systemError, EACCES);
    QVERIFY(namesIn(dir).isEmpty());
}

void RecordFileTest::directoryNamesAreNativeBytes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("Japanese") << QByteArray("進行データ");
    // The bytes ff and fe occur nowhere in UTF-8. The space ends the \x80 escape, which would
    // otherwise swallow any hex digits after it.
    QTest::newRow("not UTF-8") << QByteArray("\xff\xfe\x80 save");
}

void RecordFileTest::directoryNamesAreNativeBytes()
{
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Declared after dir and so destroyed before it, which leaves QTemporaryDir an empty folder to
    // remove.
    const NativeFolder folder(directoryBytes(dir) + name.toStdString() + '/');
    QVERIFY(folder.made());
    const std::string path = recordPath(folder.path());

    QVERIFY(!record_.read(path).exists);
    QCOMPARE(record_.write(path, 5).error, WriteError::None);
    QCOMPARE(fileBytes(path), QByteArray::fromHex("0500"));
    const ReadResult result = record_.read(path);
    QVERIFY(result.exists);
    QCOMPARE(int(result.value), 5);
}

void RecordFileTest::aPathTheSystemRefusesIsNeverWritten_data()
{
    QTest::addColumn<QByteArray>("suffix");  // what follows the folder that holds a 04 00 record
    QTest::addColumn<WriteError>("error");
    QTest::addColumn<int>("systemError");
    // The bytes after a NUL would be cut off by the system, which would
    // then see another name; such a path names no file of ours.
    QTest::newRow("a NUL byte") << QByteArray("record.dat\0.old", 15) << WriteError::SystemError << EINVAL;
    // One byte over the limit for a single name: 256 where NAME_MAX is 255.
    QTest::newRow("a name past NAME_MAX") << QByteArray(NAME_MAX + 1, 'n') << WriteError::NameTooLong << ENAMETOOLONG;
    // record.dat is a regular file here, so a path that goes on through it fails with ENOTDIR.
    QTest::newRow("the record taken for a folder")
        << QByteArray("record.dat/record.dat") << WriteError::NotAFolder << ENOTDIR;
}

void RecordFileTest::aPathTheSystemRefusesIsNeverWritten()
{
    QFETCH(QByteArray, suffix);
    QFETCH(WriteError, error);
    QFETCH(int, systemError);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    QVERIFY(putBytes(recordPath(folder), QByteArray::fromHex("0400")));
    // toStdString keeps the stored length, so the NUL row arrives with all 15 bytes: ten for
    // record.dat, the NUL and four for .old.
    const std::string path = folder + suffix.toStdString();

    // A path cut off at the NUL would lead to the stored 04 00 and be reported as existing.
    QVERIFY(!record_.read(path).exists);
    const WriteResult written = record_.write(path, 2);
    QCOMPARE(written.error, error);
    QCOMPARE(written.systemError, systemError);
    QCOMPARE(fileBytes(recordPath(folder)), QByteArray::fromHex("0400"));
    QCOMPARE(namesIn(dir), QStringList{QStringLiteral("record.dat")});
}

// The system takes no path longer than PATH_MAX whole; the record file
// reaches its folder piece by piece.
void RecordFileTest::pathsPastPathMaxWork()
{
    const testing::DeepFolder folder;
    QVERIFY(folder.isValid());
    // Guards the test itself: with a shorter path the cases below would pass without showing
    // anything.
    QVERIFY(folder.path().size() > PATH_MAX);
    const std::string path = recordPath(folder.path());

    QVERIFY(!record_.read(path).exists);
    QVERIFY(record_.write(path, 3).ok());
    // fileBytes hands the whole path to open, which fails at this length, so the folder's own
    // helper fetches the content. A missing file becomes an empty string and fails the comparison.
    QCOMPARE(QByteArray::fromStdString(folder.get("record.dat").value_or("")), QByteArray::fromHex("0300"));
    const ReadResult read = record_.read(path);
    QVERIFY(read.exists);
    QCOMPARE(read.value, 3);

    // The length 3 is given because the second byte is a NUL, where a plain C string would end.
    QVERIFY(folder.put("record.dat", std::string("\x04\x00\xaa", 3)));
    QVERIFY(record_.write(path, 2).ok());
    QCOMPARE(QByteArray::fromStdString(folder.get("record.dat").value_or("")), QByteArray::fromHex("0200aa"));
}

// Only absolute paths name a record: nothing is ever read, created or
// written in the working directory.
void RecordFileTest::relativePathsAreNeverUsed()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work.path()));
    // The relative name lands in the temporary folder, so RecordFile would find a valid record
    // there if it used the working directory.
    QVERIFY(putBytes("stored.dat", QByteArray::fromHex("0400")));

    // Results go into locals because a failed check returns at once and would leave the process in
    // a folder about to be deleted.
    const bool readNothing = !record_.read("stored.dat").exists && !record_.read("").exists;
    const WriteResult created = record_.write("record.dat", 3);
    const WriteResult overwritten = record_.write("stored.dat", 3);
    const QStringList entries = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    // Must run before the directory is switched back, because this name is relative too.
    const QByteArray stored = fileBytes("stored.dat");
    QVERIFY(QDir::setCurrent(before));

    QVERIFY(readNothing);
    // A path that is not absolute is treated like one whose folder does not exist.
    QCOMPARE(created.error, WriteError::FolderMissing);
    QCOMPARE(created.systemError, ENOENT);
    QCOMPARE(overwritten.error, WriteError::FolderMissing);
    QCOMPARE(entries, QStringList{QStringLiteral("stored.dat")});
    QCOMPARE(stored, QByteArray::fromHex("0400"));
}

namespace {

const char* routeName(Route route)
{
    switch (route) {
    case Route::Unnamed: return "unnamed file";
    case Route::Named: return "temporary name";
    case Route::UnnamedWithoutProc: return "no /proc";
    }
    return "?";
}

// The test's folder as the system names it, without the final '/'.
std::string canonical(const QTemporaryDir& dir)
{
    char resolved[PATH_MAX] = {};
    return ::realpath(QFile::encodeName(dir.path()).constData(), resolved) != nullptr ? resolved : "";
}

const QStringList onlyTheRecord{QStringLiteral("record.dat")};

}  // namespace

// Skips a row whose route needs unnamed files where the test folder's file
// system has none.
#define REQUIRE_ROUTE(route, folder)                                                 \
    do {                                                                             \
        if ((route) != Route::Named && !hasUnnamedFiles(folder))                     \
            QSKIP("the test folder's file system has no unnamed files (O_TMPFILE)"); \
    } while (false)

void RecordFileTest::aSaveIsOnTheDiskBeforeItIsReported_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<Route>("route");
    QTest::addColumn<QByteArray>("under");  // folders the save makes between the test folder and the record
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("over an existing record")
        << true << Route::Unnamed << QByteArray() << QStringList{"write", "sync file data", "close file"};
    QTest::newRow("a new record, unnamed file")
        << false << Route::Unnamed << QByteArray()
        << QStringList{"write", "sync file", "link", "sync folder .", "close file"};
    QTest::newRow("a new record, temporary name")
        << false << Route::Named << QByteArray()
        << QStringList{"write", "sync file", "rename", "sync folder .", "close file"};
    QTest::newRow("a new record, no /proc to link from")
        << false << Route::UnnamedWithoutProc << QByteArray()
        << QStringList{"write",     "sync file", "close file",    "write",
                       "sync file", "rename",    "sync folder .", "close file"};
    QTest::newRow("a new record in folders the save makes")
        << false << Route::Unnamed << QByteArray("a/b/")
        << QStringList{"write",      "sync file",     "link",         "sync folder a/b",
                       "close file", "sync folder .", "sync folder a"};
    // A folder that cannot be read cannot be opened to be synced.
    QTest::newRow("a new record in a folder that may be written, not read")
        << false << Route::Unnamed << QByteArray("write-only/")
        << QStringList{"write", "sync file", "link", "sync file system", "close file"};
}

// The record's own descriptor is synced before it is closed, and a new
// record's folder (and every folder the save made, in the one above it)
// after it is named: then the save is reported done.
void RecordFileTest::aSaveIsOnTheDiskBeforeItIsReported()
{
    QFETCH(bool, existing);
    QFETCH(Route, route);
    QFETCH(QByteArray, under);
    QFETCH(QStringList, calls);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = canonical(dir) + '/';
    REQUIRE_ROUTE(route, folder);
    const std::string path = recordPath(folder + under.toStdString());
    const bool writeOnly = under == "write-only/";
    if (writeOnly) {
        if (::geteuid() == 0)
            QSKIP(runningAsRoot);
        QCOMPARE(::mkdir((folder + "write-only").c_str(), 0300), 0);
    }
    // Readable again afterwards, so that the test folder can be removed.
    const auto readable = qScopeGuard([&] { ::chmod((folder + "write-only").c_str(), 0700); });
    if (existing)
        QVERIFY(putBytes(path, QByteArray::fromHex("0400aa")));
    FaultyCalls faulty(route, canonical(dir));
    RecordStore store(faulty);
    QCOMPARE(store.write(path, 3).error, WriteError::None);
    QCOMPARE(faulty.log, calls);
    QCOMPARE(fileBytes(path), existing ? QByteArray::fromHex("0300aa") : QByteArray::fromHex("0300"));
}

void RecordFileTest::aSyncThatFailsIsReported_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<Route>("route");
    QTest::addColumn<bool>("folderFails");  // the folder's sync fails, not the file's
    QTest::newRow("over an existing record") << true << Route::Unnamed << false;
    for (const Route route : {Route::Unnamed, Route::Named}) {
        QTest::addRow("a new record, %s", routeName(route)) << false << route << false;
        QTest::addRow("a new record's folder, %s", routeName(route)) << false << route << true;
    }
}

// An I/O error that only the sync reports is a failed save, with its reason;
// a new record whose own sync failed leaves nothing behind.
void RecordFileTest::aSyncThatFailsIsReported()
{
    QFETCH(bool, existing);
    QFETCH(Route, route);
    QFETCH(bool, folderFails);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    REQUIRE_ROUTE(route, folder);
    const std::string path = recordPath(folder);
    if (existing)
        QVERIFY(putBytes(path, QByteArray::fromHex("0400")));
    FaultyCalls faulty(route, canonical(dir));
    (folderFails ? faulty.folderSyncError : faulty.fileSyncError) = EIO;
    const WriteResult written = RecordFile(faulty).write(path, 3);
    QCOMPARE(written.error, WriteError::SystemError);
    QCOMPARE(written.systemError, EIO);
    if (!existing && !folderFails)
        QCOMPARE(namesIn(dir), QStringList());
}

void RecordFileTest::whatAppearsBeforeTheNamingIsJudgedAndNoTemporaryStays_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<Planted>("planted");
    QTest::addColumn<WriteError>("error");
    for (const Route route : {Route::Unnamed, Route::Named}) {
        QTest::addRow("a record, %s", routeName(route)) << route << Planted::Record << WriteError::None;
        QTest::addRow("the player's own link, %s", routeName(route)) << route << Planted::OwnLink << WriteError::None;
        QTest::addRow("another user's link, %s", routeName(route))
            << route << Planted::ForeignLink << WriteError::ForeignLink;
        QTest::addRow("a directory, %s", routeName(route))
            << route << Planted::Directory << WriteError::NotRegularFile;
    }
}

// Another instance's record, or a link, that takes the name while a first
// save is under way is never replaced: the save judges it as it would have
// at its look (the record is written in place, the player's own link
// through, another user's link and a directory refused), and leaves no
// file of its own behind.
void RecordFileTest::whatAppearsBeforeTheNamingIsJudgedAndNoTemporaryStays()
{
    QFETCH(Route, route);
    QFETCH(Planted, planted);
    QFETCH(WriteError, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    REQUIRE_ROUTE(route, folder);
    const std::string path = recordPath(folder);
    FaultyCalls faulty(route, canonical(dir));
    bool placed = false;
    struct stat placedEntry {};
    faulty.beforeNaming = [&] {
        if (placed)
            return;
        placed = plant(planted, folder) && ::lstat(path.c_str(), &placedEntry) == 0;
    };
    const WriteResult written = RecordFile(faulty).write(path, 7);
    if (planted == Planted::ForeignLink && !placed && ::geteuid() != 0)
        QSKIP("only root can hand a link to another user");
    QVERIFY(placed);
    QCOMPARE(written.error, error);

    struct stat now {};
    QCOMPARE(::lstat(path.c_str(), &now), 0);
    QCOMPARE(now.st_ino, placedEntry.st_ino);
    const bool link = planted == Planted::OwnLink || planted == Planted::ForeignLink;
    const QStringList names = link ? QStringList{"real.dat", "record.dat"} : onlyTheRecord;
    QCOMPARE(namesIn(dir), names);
    if (planted == Planted::Record)
        QCOMPARE(fileBytes(path), QByteArray::fromHex("0700ee"));
    if (planted == Planted::OwnLink)
        QCOMPARE(fileBytes(folder + "real.dat"), QByteArray::fromHex("0700ee"));
    if (planted == Planted::ForeignLink)
        QCOMPARE(fileBytes(folder + "real.dat"), QByteArray::fromHex("0900ee"));
    if (planted == Planted::Directory)
        QVERIFY(QDir(dir.filePath(QStringLiteral("record.dat"))).isEmpty());
}

void RecordFileTest::aRecordDeletedBetweenTheLookAndTheOpeningIsMadeAgain_data()
{
    QTest::addColumn<Route>("route");
    for (const Route route : {Route::Unnamed, Route::Named})
        QTest::addRow("%s", routeName(route)) << route;
}

// A record deleted by another program after the save saw it is created
// anew, two bytes long, rather than reported as a missing folder.
void RecordFileTest::aRecordDeletedBetweenTheLookAndTheOpeningIsMadeAgain()
{
    QFETCH(Route, route);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    REQUIRE_ROUTE(route, folder);
    const std::string path = recordPath(folder);
    QVERIFY(putBytes(path, QByteArray::fromHex("0400aa")));
    FaultyCalls faulty(route, canonical(dir));
    int deleted = 0;
    faulty.beforeOpeningRecord = [&] {
        if (deleted == 0 && ::unlink(path.c_str()) == 0)
            ++deleted;
    };
    QCOMPARE(RecordFile(faulty).write(path, 3).error, WriteError::None);
    QCOMPARE(deleted, 1);
    QCOMPARE(fileBytes(path), QByteArray::fromHex("0300"));
    QCOMPARE(namesIn(dir), onlyTheRecord);
}

void RecordFileTest::aSaveThatCannotSettleSaysSo_data()
{
    aRecordDeletedBetweenTheLookAndTheOpeningIsMadeAgain_data();
}

// Another program deletes the record whenever the save opens it and makes
// one whenever the save names its own: the save gives up with a reason in
// words, and leaves no file of its own.
void RecordFileTest::aSaveThatCannotSettleSaysSo()
{
    QFETCH(Route, route);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    REQUIRE_ROUTE(route, folder);
    const std::string path = recordPath(folder);
    QVERIFY(putBytes(path, QByteArray::fromHex("0400")));
    FaultyCalls faulty(route, canonical(dir));
    faulty.beforeOpeningRecord = [&] { ::unlink(path.c_str()); };
    faulty.beforeNaming = [&] { putBytes(path, QByteArray::fromHex("0900")); };
    const WriteResult written = RecordFile(faulty).write(path, 3);
    QCOMPARE(written.error, WriteError::KeptChanging);
    QCOMPARE(written.systemError, 0);
    QCOMPARE(namesIn(dir), onlyTheRecord);
    QCOMPARE(fileBytes(path), QByteArray::fromHex("0900"));
}

void RecordFileTest::aFirstSaveKilledAfterItsWriteLeavesNothingLaterSavesKeep_data()
{
    aRecordDeletedBetweenTheLookAndTheOpeningIsMadeAgain_data();
}

// A first save killed once its record is written and synced, just before
// it would be named: an unnamed file leaves nothing; a temporary is
// removed by the next save, which makes the record.
void RecordFileTest::aFirstSaveKilledAfterItsWriteLeavesNothingLaterSavesKeep()
{
    QFETCH(Route, route);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    REQUIRE_ROUTE(route, folder);
    const std::string path = recordPath(folder);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        FaultyCalls faulty(route, canonical(dir));
        faulty.beforeNaming = [] { ::raise(SIGKILL); };
        RecordFile(faulty).write(path, 3);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the save was not killed before its naming");
    QVERIFY(!entryExists(path));
    const QStringList left = namesIn(dir);
    if (route == Route::Unnamed) {
        QCOMPARE(left, QStringList());
    } else {
        QCOMPARE(left.size(), 1);
        QVERIFY(left.front().startsWith(QStringLiteral(".record.dat.%1.").arg(child)));
    }

    FaultyCalls faulty(route, canonical(dir));
    QCOMPARE(RecordFile(faulty).write(path, 4).error, WriteError::None);
    QCOMPARE(namesIn(dir), onlyTheRecord);
    QCOMPARE(fileBytes(path), QByteArray::fromHex("0400"));
}

void RecordFileTest::onlyTheTemporariesOfEndedSavesAreRemoved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    const QString ended = QString::number(endedProcess());
    const QString running = QString::number(::getppid());
    QTest::newRow("an ended save's") << ".record.dat." + ended + ".3" << true;
    QTest::newRow("a running save's") << ".record.dat." + running + ".3" << false;
    QTest::newRow("another file's") << ".other.dat." + ended + ".3" << false;
    QTest::newRow("no count") << ".record.dat." + ended << false;
    QTest::newRow("not a count") << ".record.dat." + ended + ".old" << false;
    QTest::newRow("not a process") << QStringLiteral(".record.dat.x1.3") << false;
}

// Where a first save goes by a temporary name, it removes the temporaries
// of saves whose process has ended; never one a running instance may
// still be writing, nor any other file.
void RecordFileTest::onlyTheTemporariesOfEndedSavesAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string folder = directoryBytes(dir);
    const std::string other = folder + QFile::encodeName(name).toStdString();
    QVERIFY(putBytes(other, QByteArray::fromHex("0300")));
    FaultyCalls faulty(Route::Named, canonical(dir));
    QCOMPARE(RecordFile(faulty).write(recordPath(folder), 2).error, WriteError::None);
    QCOMPARE(entryExists(other), !removed);
    QCOMPARE(fileBytes(recordPath(folder)), QByteArray::fromHex("0200"));
}

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include supplies
// the meta-object code for a Q_OBJECT class defined in a .cpp file.
QTEST_GUILESS_MAIN(RecordFileTest)
#include "record_file_test.moc"
