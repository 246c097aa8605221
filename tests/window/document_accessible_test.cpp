// The help as assistive technology reads it: a read-only multi-line text
// whose lines are the lines on screen, a table's row one line with its
// cells joined by 「、」, and no frame marks in what it hands out.

#include <QAccessible>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTextTable>

#include "window/application_setup.h"
#include "window/help_window.h"

using namespace rukimo;

namespace {

// A paragraph long enough to wrap, then a table of two rows, one cell with
// a forced line break.
const QString kDocument =
    QStringLiteral("<p>"
                   "ルキモは、絵と名前の組み合わせを覚えるゲームです。どの絵にどの名前がついたかを覚えて、あとで正し"
                   "い場所へ絵を運びましょう。</p>"
                   "<table><tr><th>レベル</th><th>絵の数</th></tr><tr><td>初級</td><td>3枚<br>まで</td></tr></table>"
                   "<p>おわり</p>");

// Returns null when the browser has no accessible interface or that interface offers no text. Qt
// keeps ownership of the interface, so callers must not delete the result.
QAccessibleTextInterface* textOf(QTextBrowser* browser)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(browser);
    return iface ? iface->textInterface() : nullptr;
}

// The document's own lines on screen, as [start, end) offsets.
QList<QPair<int, int>> screenLines(QTextBrowser* browser)
{
    // A line's start counts from its own block, so the block's position is added. In a block at
    // position 40, a line that starts at 20 and is 15 long becomes [60, 75).
    QList<QPair<int, int>> lines;
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append({block.position() + line.textStart(),
                          block.position() + line.textStart() + line.textLength()});
        }
    }
    return lines;
}

}  // namespace

class DocumentAccessibleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theHelpIsAReadOnlyMultiLineText();
    void theTextHasLineBreaksForFrameMarks();
    void eachScreenLineIsReadWhole_data();
    void eachScreenLineIsReadWhole();
    void eachTableRowIsReadAsOneLine_data();
    void eachTableRowIsReadAsOneLine();
    void theHelpsLevelTableIsReadRowByRow();
    void theLinesBeforeAndAfterAreTheNeighbours();
    void lineAfterLineTheWholeTextIsReadOnce();
    void theCaretIsTheBrowsersCursor();

private:
    HelpWindow* help_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

void DocumentAccessibleTest::initTestCase()
{
    prepareApplication(*qApp);
}

void DocumentAccessibleTest::init()
{
    help_ = new HelpWindow;
    browser_ = help_->browser();
    browser_->setHtml(kDocument);
    // A narrow window makes the first paragraph wrap, which the line tests depend on. The text is
    // laid out for this width, so the tests wait until the window is exposed.
    help_->resize(240, 320);
    help_->show();
    QVERIFY(QTest::qWaitForWindowExposed(help_));
}

void DocumentAccessibleTest::cleanup()
{
    delete help_;
    help_ = nullptr;
}

void DocumentAccessibleTest::theHelpIsAReadOnlyMultiLineText()
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(browser_);
    QVERIFY(iface);
    // Being read-only is told by the state and not by the role, which is the one for editable
    // text.
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().multiLine);
    QVERIFY(iface->textInterface());
}

void DocumentAccessibleTest::theTextHasLineBreaksForFrameMarks()
{
    QAccessibleTextInterface* text = textOf(browser_);
    QVERIFY(text);
    const QString all = text->text(0, text->characterCount());
    QCOMPARE(all.size(), qsizetype{text->characterCount()});  // one character for each of the document's
    QVERIFY(!all.contains(QChar(0xfdd0)));
    QVERIFY(!all.contains(QChar(0xfdd1)));
    QVERIFY(!all.contains(QChar::ParagraphSeparator));
    QVERIFY(!all.contains(QChar::LineSeparator));
    QVERIFY(all.contains(QStringLiteral("\nレベル、絵の数\n初級、3枚 まで\n")));
    QVERIFY(all.endsWith(QStringLiteral("おわり")));
}

void DocumentAccessibleTest::eachScreenLineIsReadWhole_data()
{
    QTest::addColumn<QString>("inside");
    QTest::newRow("the first line of a wrapped paragraph") << QStringLiteral("ルキモは");
    QTest::newRow("its last line") << QStringLiteral("う。");  // 。 never begins a line
    QTest::newRow("the last paragraph") << QStringLiteral("おわり");
}

void DocumentAccessibleTest::eachScreenLineIsReadWhole()
{
    QFETCH(QString, inside);
    QAccessibleTextInterface* text = textOf(browser_);
    // The offset is that of the second character of the piece, so the query starts from within a
    // line. A piece that is not found gives -1 + 1 = 0 and fails the check below, while one found
    // at 0 gives 1.
    const auto at = static_cast<int>(text->text(0, text->characterCount()).indexOf(inside)) + 1;
    QVERIFY(at > 0);
    QPair<int, int> expected{-1, -1};
    // The expected line comes from the layout, independently of the accessible interface under
    // test.
    for (const QPair<int, int>& line : screenLines(browser_)) {
        if (at >= line.first && at < line.second)
            expected = line;
    }
    QVERIFY(expected.first >= 0);
    int start = -1;
    int end = -1;
    const QString line = text->textAtOffset(at, QAccessible::LineBoundary, &start, &end);
    QCOMPARE(start, expected.first);
    // Only the beginning is compared, because the line read out may also carry its closing line
    // break, which the layout's range can leave out.
    QVERIFY(line.startsWith(text->text(expected.first, expected.second)));
    QVERIFY(line.trimmed().contains(inside));
    QVERIFY(line.size() < text->characterCount() / 2);  // a line, not the document
}

void DocumentAccessibleTest::eachTableRowIsReadAsOneLine_data()
{
    QTest::addColumn<QString>("inside");
    QTest::addColumn<QString>("row");
    const QString heading = QStringLiteral("レベル、絵の数\n");
    const QString second = QStringLiteral("初級、3枚 まで\n");
    QTest::newRow("a heading cell") << QStringLiteral("レベル") << heading;
    QTest::newRow("the last cell of a row") << QStringLiteral("絵の数") << heading;
    QTest::newRow("the first cell of the second row") << QStringLiteral("初級") << second;
    QTest::newRow("after a forced break in a cell") << QStringLiteral("まで") << second;
}

void DocumentAccessibleTest::eachTableRowIsReadAsOneLine()
{
    QFETCH(QString, inside);
    QFETCH(QString, row);
    QAccessibleTextInterface* text = textOf(browser_);
    const QString all = text->text(0, text->characterCount());
    const auto rowStart = static_cast<int>(all.indexOf(row));
    QVERIFY(rowStart > 0);
    const auto insideRow = static_cast<int>(all.indexOf(inside, rowStart));
    // From the first character of the cell to the mark that ends it.
    for (const int at : {insideRow, insideRow + static_cast<int>(inside.size())}) {
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(at, QAccessible::LineBoundary, &start, &end), row);
        QCOMPARE(start, rowStart);
        QCOMPARE(end, rowStart + static_cast<int>(row.size()));
    }
}

void DocumentAccessibleTest::theHelpsLevelTableIsReadRowByRow()
{
    QFile help(QStringLiteral(RUKIMO_HELP_DOCUMENT));
    QVERIFY(help.open(QIODevice::ReadOnly));
    browser_->setHtml(QString::fromUtf8(help.readAll()));
    QTextCursor caret = browser_->document()->find(QStringLiteral("レベル"));
    while (!caret.isNull() && !caret.currentTable())
        caret = browser_->document()->find(QStringLiteral("レベル"), caret);
    QVERIFY(!caret.isNull());
    caret.clearSelection();
    browser_->setTextCursor(caret);
    browser_->setFocus();

    // Down walks down the table's first column, as a reader's caret does;
    // the whole row under the caret is read each time.
    QAccessibleTextInterface* text = textOf(browser_);
    QStringList read;
    for (int row = 0; row < 5; ++row) {
        if (row > 0)
            QTest::keyClick(browser_, Qt::Key_Down);
        int start = -1;
        int end = -1;
        read << text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
    }
    QCOMPARE(read, (QStringList{QStringLiteral("レベル、絵の数、覚える時間\n"), QStringLiteral("初級、3枚、5秒\n"),
                                QStringLiteral("中級、6枚、20秒\n"), QStringLiteral("上級、9枚、30秒\n"),
                                QStringLiteral("最上級、12枚、45秒\n")}));
}

void DocumentAccessibleTest::theLinesBeforeAndAfterAreTheNeighbours()
{
    QAccessibleTextInterface* text = textOf(browser_);
    const QString all = text->text(0, text->characterCount());
    int start = -1;
    int end = -1;
    const auto second = static_cast<int>(all.indexOf(QStringLiteral("初級")));
    QCOMPARE(text->textBeforeOffset(second, QAccessible::LineBoundary, &start, &end).trimmed(),
             QStringLiteral("レベル、絵の数"));
    const auto heading = static_cast<int>(all.indexOf(QStringLiteral("絵の数")));
    QCOMPARE(text->textAfterOffset(heading, QAccessible::LineBoundary, &start, &end).trimmed(),
             QStringLiteral("初級、3枚 まで"));
    QCOMPARE(text->textBeforeOffset(0, QAccessible::LineBoundary, &start, &end), QString());
    // At the very end, the caret stands on the last line.
    QCOMPARE(text->textAtOffset(text->characterCount(), QAccessible::LineBoundary, &start, &end),
             QStringLiteral("おわり"));
    QCOMPARE(text->textAfterOffset(text->characterCount(), QAccessible::LineBoundary, &start, &end), QString());
}

void DocumentAccessibleTest::lineAfterLineTheWholeTextIsReadOnce()
{
    QAccessibleTextInterface* text = textOf(browser_);
    const int count = text->characterCount();
    QString read;
    int start = -1;
    int end = -1;
    QString line = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    // Each line read has at least one character, so count rounds are enough. The limit stops the
    // loop if the interface keeps returning text past the end.
    for (int lines = 0; !line.isEmpty() && lines < count; ++lines) {
        QCOMPARE(start, static_cast<int>(read.size()));  // each line begins where the one before ended
        QCOMPARE(end, start + static_cast<int>(line.size()));
        read += line;
        // The old start goes in by value before the call overwrites it. Any offset within the
        // current line leads to the next one.
        line = text->textAfterOffset(start, QAccessible::LineBoundary, &start, &end);
    }
    // No gap and no overlap was found on the way, so the joined lines must equal the whole text,
    // breaks included.
    QCOMPARE(read, text->text(0, count));
}

void DocumentAccessibleTest::theCaretIsTheBrowsersCursor()
{
    QAccessibleTextInterface* text = textOf(browser_);
    browser_->setFocus();
    QTest::keyClick(browser_, Qt::Key_Down);
    QVERIFY(browser_->textCursor().position() > 0);  // the keys move a caret
    QCOMPARE(text->cursorPosition(), browser_->textCursor().position());
    // The other direction: a caret set through the interface must move the browser's own cursor.
    text->setCursorPosition(5);
    QCOMPARE(browser_->textCursor().position(), 5);
    // Selection 0 is set to the range from 2 up to but not including 4, two characters.
    text->setSelection(0, 2, 4);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(browser_->textCursor().selectedText(), text->text(2, 4));
}

QTEST_MAIN(DocumentAccessibleTest)
#include "document_accessible_test.moc"
