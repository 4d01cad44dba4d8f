#pragma once

// The result of a conflict is kept as exact text (CRLF, a missing final newline and a byte-order
// mark as the file has them), while a text editor knows only lines. These functions translate
// between the two without losing the file's line ends.

#include <QString>
#include <QStringList>

namespace corvant {

// A text cut at its line breaks, where a text editor starts a new line: "\r\n", "\n", "\r",
// U+2029 and the frame marks U+FDD0 and U+FDD1. `lines` has one entry more than `breaks`; the
// last line is what follows the last break (empty when the text ends with one).
struct SplitText {
    QStringList lines;
    QStringList breaks; // breaks[i] ends lines[i]
};

SplitText splitLines(const QString& text);

// The text as an editor shows it: the lines joined with "\n".
QString editorText(const QString& text);

// The break most lines of `text` end with ("\r\n", "\n" or "\r"); empty when it has none.
QString usualLineBreak(const QString& text);

// The exact text after the editor's lines became `typed`: lines before and after the edited
// part keep the breaks they had in `exact`; every other break is `newBreak`.
QString mergeTypedLines(const QString& exact, const QStringList& typed, const QString& newBreak);

// The editor position of the character at `position` of the exact text.
int editorPosition(const QString& exact, qsizetype position);

} // namespace corvant
