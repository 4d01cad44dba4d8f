#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvant {

// The first complete conflict marker block of a text. Offsets are in UTF-16 code units.
struct ConflictBlock {
    qsizetype start = 0; // start of the start-marker line
    qsizetype end = 0;   // just after the end-marker line, including its line feed
    QString ours;        // lines between the start marker and the base marker or separator
    QString theirs;      // lines between the separator and the end marker

    friend bool operator==(const ConflictBlock&, const ConflictBlock&) = default;
};

// True when any line is a run of at least seven '<', '>' or '|', alone or followed by a space
// and any text (an optional trailing CR allowed). Separator lines alone do not count.
bool hasConflictMarkers(const QString& text);

// True when every marker-like line of `result` (as hasConflictMarkers finds them) is a line of
// `ours` or `theirs`, and occurs no more often than in both together: text that only looks
// like a marker, such as ">>>>>>> example" in documentation, was there before the conflict.
bool markersComeFromSides(const QString& result, const std::optional<QString>& ours,
                          const std::optional<QString>& theirs);

// The first complete marker block, or nothing. A block opened by N '<' is closed only by
// exactly N '>'; its separator is exactly N '='; a base section (N '|') is left out of `ours`.
std::optional<ConflictBlock> firstConflictBlock(const QString& text);

// Both absent, or both present with the same bytes.
bool sameConflictBytes(const std::optional<QByteArray>& a, const std::optional<QByteArray>& b);

// The bytes as text, or nothing when they hold a zero byte or are not UTF-8 that encodes back
// to exactly the same bytes. A leading byte-order mark is kept as U+FEFF.
std::optional<QString> conflictText(const QByteArray& bytes);

} // namespace corvant
