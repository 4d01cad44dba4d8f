/*
 * Translates between a conflict result kept as exact text and the plain lines a text editor holds.
 * splitLines is the base for the rest. editorText joins its lines with "\n". mergeTypedLines
 * re-splits the old exact text so its breaks carry over to the edited lines. editorPosition maps
 * an exact offset to an editor offset by counting each CRLF pair as one character.
 */
#include "views/conflicts/ResultLines.h"

#include <algorithm>

namespace corvant {

namespace {

bool isSingleBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
           c == QChar(0xFDD1);
}

} // namespace

SplitText splitLines(const QString& text) {
    SplitText split;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isSingleBreak(c))
            continue;
        split.lines << text.mid(lineStart, i - lineStart);
        // A CR directly followed by an LF is one break, so the LF is skipped rather than ending an
        // empty line.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            split.breaks << QStringLiteral("\r\n");
            ++i;
        } else {
            split.breaks << QString(c);
        }
        lineStart = i + 1;
    }
    // Always appended, so lines has one more entry than breaks; an empty text gives one empty
    // line.
    split.lines << text.mid(lineStart);
    return split;
}

QString editorText(const QString& text) {
    return splitLines(text).lines.join(u'\n');
}

QString usualLineBreak(const QString& text) {
    qsizetype crlf = 0;
    qsizetype lf = 0;
    qsizetype cr = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        } else if (text.at(i) == u'\n') {
            ++lf;
        }
    }
    if (crlf == 0 && lf == 0 && cr == 0)
        return {};
    // Ties go to CRLF, then to LF. For example, "a\r\nb\nc\r\n" counts 2 CRLF and 1 LF and gives
    // "\r\n".
    if (crlf >= lf && crlf >= cr)
        return QStringLiteral("\r\n");
    return lf >= cr ? QStringLiteral("\n") : QStringLiteral("\r");
}

QString mergeTypedLines(const QString& exact, const QStringList& typed, const QString& newBreak) {
    const SplitText old = splitLines(exact);
    const qsizetype oldCount = old.lines.size();
    const qsizetype newCount = std::max<qsizetype>(typed.size(), 1);
    const auto typedLine = [&typed](qsizetype i) {
        return i < typed.size() ? typed.at(i) : QString();
    };

    // Unchanged lines at the start and at the end (not overlapping).
    const qsizetype common = std::min(oldCount, newCount);
    qsizetype prefix = 0;
    while (prefix < common && old.lines.at(prefix) == typedLine(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // Bounded by common - prefix so that no line matched by the prefix is matched again by the
    // suffix.
    while (suffix < common - prefix &&
           old.lines.at(oldCount - 1 - suffix) == typedLine(newCount - 1 - suffix))
        ++suffix;

    QString result;
    for (qsizetype j = 0; j < newCount; ++j) {
        result += typedLine(j);
        if (j == newCount - 1)
            break;
        // Break j joins line j and line j + 1.
        const qsizetype fromEnd = j - (newCount - oldCount);
        if (j < prefix && j < oldCount - 1)
            result += old.breaks.at(j);
        else if (j >= newCount - 1 - suffix && fromEnd >= 0 && fromEnd < oldCount - 1)
            result += old.breaks.at(fromEnd);
        else
            result += newBreak;
    }
    return result;
}

int editorPosition(const QString& exact, qsizetype position) {
    // Each CRLF before the position is a single character in the editor, so in "a\r\nb" position 3
    // maps to 2.
    position = std::clamp<qsizetype>(position, 0, exact.size());
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < position; ++i) {
        if (exact.at(i) == u'\r' && exact.at(i + 1) == u'\n') {
            ++pairs;
            ++i;
        }
    }
    return static_cast<int>(position - pairs);
}

} // namespace corvant
