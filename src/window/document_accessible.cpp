/*
 * Presents a QTextBrowser's document to assistive technology as text with offsets, a caret, a
 * selection and screen rectangles. Once the factory is installed, Qt gets a DocumentAccessible for
 * a browser, and that object keeps no copy of the text: its answers come from the widget's current
 * document, layout and cursor. Offsets are document positions throughout, so text, selection and
 * geometry agree. Queries by line go through lineAt and lineText, while other boundaries fall to
 * Qt's defaults.
 */
#include "window/document_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace rukimo {

namespace {

// The document's characters as a reader should meet them: a paragraph
// end, a forced line break and the marks that open and close a frame
// (a table, a cell) each read as one line break, so offsets stay those of
// the document.
QChar readable(QChar c)
{
    switch (c.unicode()) {
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case 0xfdd0:  // QTextBeginningOfFrame
    case 0xfdd1:  // QTextEndOfFrame
        return QLatin1Char('\n');
    case QChar::Nbsp: return QLatin1Char(' ');
    default: return c;
    }
}

// One line as laid out on screen: [start, end) in document offsets, the
// end taking the block's line break after its last line.
struct Line {
    int start = 0;
    int end = 0;
};

class DocumentAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The role is that of editable text; state() adds the read-only mark that tells a reader it
    // cannot be changed.
    explicit DocumentAccessible(QTextBrowser* browser) : QAccessibleWidget(browser, QAccessible::EditableText) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The base class does not know of the text interface, so without this a reader would find
        // no text. The cast comes before the conversion to void* because the second base sits at
        // another address than this object's first.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const QTextCursor c = browser()->textCursor();
        // The browser's cursor holds one selection at most, so another index, or no selection,
        // reports the empty range 0 to 0.
        if (selectionIndex != 0 || !c.hasSelection()) {
            *startOffset = *endOffset = 0;
            return;
        }
        *startOffset = c.selectionStart();
        *endOffset = c.selectionEnd();
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    // Replaces the current selection, as the cursor has room for one.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override
    {
        QTextCursor c = browser()->textCursor();
        c.clearSelection();
        // textCursor() returns a copy, so a change takes effect on screen only when the cursor is
        // set back.
        browser()->setTextCursor(c);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QTextCursor c = browser()->textCursor();
        // The first call places the anchor and the second moves the caret away from it. A start of
        // 5 and an end of 2 select characters 2 to 4 with the caret at 2.
        c.setPosition(clamp(startOffset));
        c.setPosition(clamp(endOffset), QTextCursor::KeepAnchor);
        browser()->setTextCursor(c);
    }

    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override
    {
        QTextCursor c = browser()->textCursor();
        c.setPosition(clamp(position));
        browser()->setTextCursor(c);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QTextDocument* doc = browser()->document();
        // The range is cut to the document; one that is reversed or lies wholly outside yields an
        // empty string.
        const int end = std::min(endOffset, characterCount());
        QString t;
        for (int i = std::max(startOffset, 0); i < end; ++i)
            t += readable(doc->characterAt(i));
        return t;
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, startOffset, endOffset);
        const Line here = lineAt(offset);
        // The character just before this line's start belongs to the line before: for a line [12,
        // 20) that is the line holding 11. Before the first line the answer is empty at 0.
        return here.start > 0 ? lineText(lineAt(here.start - 1), startOffset, endOffset)
                              : lineText({0, 0}, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, startOffset, endOffset);
        const Line here = lineAt(offset);
        const int count = characterCount();
        // Ends are exclusive, so here.end is already the first offset of the next line. After the
        // last line the answer is empty at the count.
        return here.end < count ? lineText(lineAt(here.end), startOffset, endOffset)
                                : lineText({count, count}, startOffset, endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, startOffset, endOffset);
        return lineText(lineAt(offset), startOffset, endOffset);
    }

    // The document ends with a paragraph end that is no character of its own.
    int characterCount() const override { return std::max(browser()->document()->characterCount() - 1, 0); }

    QRect characterRect(int offset) const override
    {
        QTextCursor c(browser()->document());
        c.setPosition(clamp(offset));
        // The caret's rectangle supplies the place and height, in viewport coordinates; its width
        // is replaced by the character's advance before the corner is mapped to the screen.
        QRect r = browser()->cursorRect(c);
        const QChar ch = browser()->document()->characterAt(clamp(offset));
        r.setWidth(QFontMetrics(c.charFormat().font()).horizontalAdvance(ch));
        return {browser()->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = browser()->viewport()->mapFromGlobal(point);
        // Without this test a point outside would get the nearest position in the text instead of
        // -1.
        if (!browser()->viewport()->rect().contains(local))
            return -1;
        return browser()->cursorForPosition(local).position();
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // Scrolling works through the selection: the range becomes selected, replacing what was,
        // and its end, where the caret lands, is brought into view.
        setSelection(0, startIndex, endIndex);
        browser()->ensureCursorVisible();
    }

    // One run of no attributes over the whole text.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }

    // The count itself is allowed, being the caret's place after the last character.
    int clamp(int offset) const { return std::clamp(offset, 0, characterCount()); }

    // The line on screen holding an offset. A frame mark, which lies in no
    // laid-out line, is a line of its own.
    Line lineAt(int offset) const
    {
        const int count = characterCount();
        const int at = clamp(offset);
        const QTextBlock block = browser()->document()->findBlock(at);
        const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
        // Such a line is one character long, or empty at the document's end.
        if (!layout || layout->lineCount() == 0 || at < block.position())
            return {at, std::min(at + 1, count)};
        const int inBlock = at - block.position();
        QTextLine line = layout->lineForTextPosition(inBlock);
        // An offset that no line claims is taken to be on the block's last line.
        if (!line.isValid())
            line = layout->lineAt(layout->lineCount() - 1);
        const int start = block.position() + line.textStart();
        const bool last = line.lineNumber() == layout->lineCount() - 1;
        // A block's length includes its separator. A block at 10 with eight characters has length
        // 9; laid out as five and three, its lines are [10, 15) and [15, 19).
        const int end = last ? block.position() + block.length() : start + line.textLength();
        // At least one character is taken, so that stepping from line to line moves on, but not
        // beyond the count: a sole block of eight characters would end at 9 and is cut to 8. The
        // inner max keeps the end from falling below the start.
        return {start, std::min(std::max(end, start + 1), std::max(count, start))};
    }

    QString lineText(Line line, int* startOffset, int* endOffset) const
    {
        *startOffset = line.start;
        *endOffset = line.end;
        return text(line.start, line.end);
    }
};

QAccessibleInterface* documentFactory(const QString& className, QObject* object)
{
    // Qt asks with the object's own class name and then those of its bases, so a subclass of
    // QTextBrowser matches too. Qt takes ownership of the new interface; a null result lets it try
    // other factories.
    if (className == QLatin1String("QTextBrowser") && object && object->isWidgetType())
        return new DocumentAccessible(static_cast<QTextBrowser*>(object));
    return nullptr;
}

}  // namespace

// Applies to the whole application. Qt caches an interface once made, so a browser queried before
// this call keeps the one it has.
void installDocumentAccessibility()
{
    QAccessible::installFactory(documentFactory);
}

}  // namespace rukimo
