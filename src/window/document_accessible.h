#pragma once
// A read-only document (the help) as a screen reader reads it: a
// multi-line text with a caret, whose lines are the lines on screen, so
// that it is read line by line as the caret moves, except that a table's
// row is one line, its cells joined by 「、」, so that a row is heard
// whole wherever the caret stands in it (the caret of a table walks down
// a column). Qt's own interface for a read-only text browser names it a
// label, which Orca reads in one breath and never follows the caret of,
// and it hands out the document's frame marks (U+FDD0, U+FDD1 around a
// table and its cells) as if they were text; here each mark reads as a
// line break, or in a row as 「、」.

namespace rukimo {

// Makes every QTextBrowser's accessible interface the one described above.
// Safe to call more than once.
void installDocumentAccessibility();

}  // namespace rukimo
