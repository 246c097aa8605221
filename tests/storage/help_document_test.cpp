// The help document is read like record.dat: only a regular file of a sane
// size, never a device, a FIFO or a folder, and never by waiting.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/help_document.h"
#include "support/deep_folder.h"

using namespace rukimo;

namespace {

// What place() can put at the document's path. Bytes and LinkToDocument are the kinds the table
// expects to be read, so a link is judged by what it leads to.
enum class Entry {
    Absent,
    Bytes,
    Sparse,
    Directory,
    Fifo,
    LinkToDevZero,
    LinkToDevUrandom,
    DanglingLink,
    LinkToDocument
};

std::string native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// True only when the entry was made in full; a false stops the test before anything is read. The
// size matters to Bytes, Sparse and LinkToDocument.
bool place(Entry entry, const QTemporaryDir& dir, const std::string& path, long long size)
{
    switch (entry) {
    case Entry::Absent: return true;
    case Entry::Bytes: {
        QFile file(QFile::decodeName(QByteArray::fromStdString(path)));
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'h')) == size;
    }
    case Entry::Sparse: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        // Growing the file with ftruncate writes no data, so the 200 MB row costs next to no disk
        // space.
        const bool sized = fd >= 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        // The close comes before the look at sized, so the descriptor is released even when
        // ftruncate failed.
        return fd >= 0 && ::close(fd) == 0 && sized;
    }
    case Entry::Directory: return ::mkdir(path.c_str(), 0755) == 0;
    case Entry::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
    case Entry::LinkToDevZero: return ::symlink("/dev/zero", path.c_str()) == 0;
    case Entry::LinkToDevUrandom: return ::symlink("/dev/urandom", path.c_str()) == 0;
    case Entry::DanglingLink: return ::symlink("gone.html", path.c_str()) == 0;
    case Entry::LinkToDocument: {
        const std::string target = native(dir.filePath(QStringLiteral("real.html")));
        QFile file(dir.filePath(QStringLiteral("real.html")));
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'h')) == size &&
               ::symlink(target.c_str(), path.c_str()) == 0;
    }
    }
    return false;
}

}  // namespace

class HelpDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void readsOnlyARegularFileOfASaneSize_data();
    void readsOnlyARegularFileOfASaneSize();
    void aDocumentPastPathMaxIsRead();
    void relativeAndEmptyPathsAreNeverRead();
};

void HelpDocumentTest::readsOnlyARegularFileOfASaneSize_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<long long>("size");
    QTest::addColumn<bool>("read");
    const auto limit = static_cast<long long>(kHelpSizeLimit);
    // The second and third rows pin the limit as inclusive: a file of exactly kHelpSizeLimit bytes
    // is read, one more byte is refused.
    QTest::newRow("a small document") << Entry::Bytes << 4000LL << true;
    QTest::newRow("exactly the limit") << Entry::Bytes << limit << true;
    QTest::newRow("one byte past the limit") << Entry::Bytes << limit + 1 << false;
    QTest::newRow("a link to a document") << Entry::LinkToDocument << 100LL << true;
    QTest::newRow("absent") << Entry::Absent << 0LL << false;
    QTest::newRow("empty") << Entry::Bytes << 0LL << false;
    QTest::newRow("200 MB") << Entry::Sparse << 200LL * 1000 * 1000 << false;
    QTest::newRow("a directory") << Entry::Directory << 0LL << false;
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait here without
    // end.
    QTest::newRow("a FIFO") << Entry::Fifo << 0LL << false;
    QTest::newRow("a link to /dev/zero") << Entry::LinkToDevZero << 0LL << false;
    QTest::newRow("a link to /dev/urandom") << Entry::LinkToDevUrandom << 0LL << false;
    QTest::newRow("a dangling link") << Entry::DanglingLink << 0LL << false;
}

void HelpDocumentTest::readsOnlyARegularFileOfASaneSize()
{
    QFETCH(Entry, entry);
    QFETCH(long long, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string path = native(dir.filePath(QStringLiteral("Rukimo.html")));
    QVERIFY(place(entry, dir, path, size));

    const std::optional<std::string> document = readHelpDocument(path);
    // A mismatch returns from the test here, so the size below is taken only from a document that
    // is there.
    QCOMPARE(document.has_value(), read);
    if (read)
        QCOMPARE(document->size(), static_cast<std::size_t>(size));
}

void HelpDocumentTest::aDocumentPastPathMaxIsRead()
{
    const testing::DeepFolder folder;
    QVERIFY(folder.isValid());
    // The kernel refuses a single path this long, so the read can succeed only by reaching the
    // folder in shorter steps.
    QVERIFY(folder.path().size() > PATH_MAX);
    QVERIFY(folder.put("Rukimo.html", "<p>help</p>"));
    QCOMPARE(readHelpDocument(folder.path() + "Rukimo.html").value_or("nothing"), std::string("<p>help</p>"));
}

void HelpDocumentTest::relativeAndEmptyPathsAreNeverRead()
{
    QTemporaryDir work;
    QVERIFY(work.isValid());
    QFile document(work.filePath(QStringLiteral("Rukimo.html")));
    QVERIFY(document.open(QIODevice::WriteOnly) && document.write("<p>help</p>") > 0);
    document.close();
    const QString before = QDir::currentPath();
    // From inside the work folder the bare name does lead to a readable file, so a refusal can
    // only come from the path being relative.
    QVERIFY(QDir::setCurrent(work.path()));
    // The result is kept and checked after the old folder is back: a failing QVERIFY returns at
    // once and would leave the process in a folder about to be removed.
    const bool relativeRead = readHelpDocument("Rukimo.html").has_value();
    QVERIFY(QDir::setCurrent(before));
    QVERIFY(!relativeRead);
    QVERIFY(!readHelpDocument("").has_value());
}

QTEST_GUILESS_MAIN(HelpDocumentTest)
#include "help_document_test.moc"
