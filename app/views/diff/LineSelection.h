#pragma once

// Which lines of a shown diff a line command takes: the selected changed lines, or the hunk
// around the cursor. Pure functions over the lines the view shows.

#include <QList>
#include <QStringList>

#include <optional>

namespace corvant {

// The commands on lines of a file's diff.
enum class LineAction { Stage, Unstage, Discard };

// Lines chosen for a command, counted from the diff's first hunk header (as the engine takes
// them), with the lines they were chosen on.
struct LineSelection {
    QList<int> lines;
    QStringList shown;    // the diff's lines from its first hunk header on
    int changedLines = 0; // added and removed lines among `lines`

    friend bool operator==(const LineSelection&, const LineSelection&) = default;
};

// The added and removed lines from `first` to `last` (indexes into `lines`, both included);
// nothing when there are none.
std::optional<LineSelection> selectedLines(const QStringList& lines, int first, int last);

// The added and removed lines of the hunk that holds line `line` (its header counts); nothing
// outside every hunk.
std::optional<LineSelection> hunkAt(const QStringList& lines, int line);

} // namespace corvant
