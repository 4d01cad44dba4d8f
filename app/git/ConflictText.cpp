/*
 * Recognises conflict markers in text and decodes bytes to text for the conflict editor.
 * forEachMarkerLine splits text at line feeds, drops a trailing CR and reports lines that start
 * with seven or more '<', '>' or '|' followed by a space or the line end. hasConflictMarkers stops
 * at the first such line, while markersComeFromSides counts each distinct marker line in both
 * sides and spends one count per matching line of the result. firstConflictBlock scans separately,
 * line by line, tracking one open block. conflictText accepts bytes only when they round-trip
 * through UTF-8 unchanged.
 */
#include "git/ConflictText.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringView>

namespace corvant {

namespace {

// Length of the run of `c` at the start of `line` when the run is followed by a space or the
// end of the line; 0 otherwise.
qsizetype markerRun(QStringView line, QChar c) {
    // Example: "<<<<<<< HEAD" gives 7 for '<', "<<<<<<<x" gives 0, and an empty line gives 0.
    qsizetype n = 0;
    while (n < line.size() && line.at(n) == c)
        ++n;
    if (n < line.size() && line.at(n) != u' ')
        return 0;
    return n;
}

// Exactly `length` characters: a block opened by 7 '<' is not closed by 8 '>'.
bool isMarker(QStringView line, QChar c, qsizetype length) {
    return markerRun(line, c) == length;
}

// Unlike the other markers, the separator allows nothing after its '=' run.
bool isSeparator(QStringView line, qsizetype length) {
    if (line.size() != length)
        return false;
    for (QChar c : line) {
        if (c != u'=')
            return false;
    }
    return true;
}

bool isMarkerLike(QStringView line) {
    for (QChar c : {QChar(u'<'), QChar(u'>'), QChar(u'|')}) {
        if (markerRun(line, c) >= 7)
            return true;
    }
    return false;
}

// Calls `found` with every marker-like line (without its CR) until it returns false.
template <typename Found>
void forEachMarkerLine(const QString& text, Found found) {
    qsizetype from = 0;
    // Uses <= so text ending in a line feed also visits the empty line after it; that line never
    // matches, since its run is 0.
    while (from <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', from);
        if (lineEnd < 0)
            lineEnd = text.size();
        QStringView line = QStringView(text).mid(from, lineEnd - from);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (isMarkerLike(line) && !found(line))
            return;
        from = lineEnd + 1;
    }
}

QHash<QString, qsizetype> countMarkerLines(const std::optional<QString>& text) {
    QHash<QString, qsizetype> counts;
    if (text) {
        forEachMarkerLine(*text, [&counts](QStringView line) {
            // Counts are keyed by the line's content without its CR.
            ++counts[line.toString()];
            return true;
        });
    }
    return counts;
}

} // namespace

bool hasConflictMarkers(const QString& text) {
    bool any = false;
    forEachMarkerLine(text, [&any](QStringView) {
        any = true;
        return false;
    });
    return any;
}

bool markersComeFromSides(const QString& result, const std::optional<QString>& ours,
                          const std::optional<QString>& theirs) {
    // Example: ">>>>>>> example" once in ours and once in theirs lets the result hold it twice; a
    // third occurrence returns false.
    QHash<QString, qsizetype> allowed = countMarkerLines(ours);
    const QHash<QString, qsizetype> fromTheirs = countMarkerLines(theirs);
    for (auto it = fromTheirs.cbegin(); it != fromTheirs.cend(); ++it)
        allowed[it.key()] += it.value();
    bool fromSides = true;
    forEachMarkerLine(result, [&](QStringView line) {
        // operator[] inserts a zero count for an unknown line, which then fails the check.
        qsizetype& left = allowed[line.toString()];
        fromSides = left > 0;
        --left;
        return fromSides;
    });
    return fromSides;
}

std::optional<ConflictBlock> firstConflictBlock(const QString& text) {
    bool open = false;
    bool separated = false;
    bool based = false;
    qsizetype length = 0;
    qsizetype blockStart = 0;
    qsizetype oursStart = 0;
    qsizetype oursEnd = 0;
    qsizetype theirsStart = 0;

    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype feed = text.indexOf(u'\n', from);
        const qsizetype next = feed < 0 ? text.size() : feed + 1;
        // The line still holds its line feed until chopped; `next` points past it and becomes a
        // section start or the block's end.
        QStringView line = QStringView(text).mid(from, next - from);
        if (line.endsWith(u"\r\n"))
            line.chop(2);
        else if (line.endsWith(u'\n'))
            line.chop(1);

        // A start marker resets any block already open, so the block returned begins at the last
        // start marker before its matching end.
        if (const qsizetype run = markerRun(line, u'<'); run >= 7) {
            open = true;
            separated = false;
            based = false;
            length = run;
            blockStart = from;
            oursStart = next;
        } else if (open && !separated) {
            if (isSeparator(line, length)) {
                separated = true;
                // With a base section, ours already ended at the '|' marker, and the base lines
                // are skipped.
                if (!based)
                    oursEnd = from;
                theirsStart = next;
            } else if (isMarker(line, u'|', length)) {
                based = true;
                oursEnd = from;
            }
        } else if (open && separated && isMarker(line, u'>', length)) {
            return ConflictBlock{blockStart, next, text.mid(oursStart, oursEnd - oursStart),
                                 text.mid(theirsStart, from - theirsStart)};
        }
        from = next;
    }
    // An unclosed block, or one without a separator, yields nothing.
    return std::nullopt;
}

bool sameConflictBytes(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || *a == *b;
}

std::optional<QString> conflictText(const QByteArray& bytes) {
    // A zero byte marks content as binary even when it would decode as valid UTF-8.
    if (bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    // Only text that encodes back to the very same bytes is offered for editing, so saving an
    // unedited text can never change the file.
    if (text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

} // namespace corvant
