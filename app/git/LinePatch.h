#pragma once

// Patches made of chosen lines of a diff, for staging, unstaging and discarding parts of a file
// with `git apply`. Pure functions over the bytes git printed: no process runs here.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace corvant {

// One line inside a hunk.
struct PatchLine {
    char kind = ' ';        // ' ' context, '-' removed, '+' added
    QByteArray text;        // without the kind and the "\n"; a "\r" stays
    bool noNewline = false; // followed by "\ No newline at end of file"
    int index = 0;          // position in the diff, counted from its first hunk header

    friend bool operator==(const PatchLine&, const PatchLine&) = default;
};

struct PatchHunk {
    qint64 oldStart = 0;
    qint64 oldCount = 0;
    qint64 newStart = 0;
    qint64 newCount = 0;
    QByteArray section; // what follows the second "@@", kept as it is
    int index = 0;      // position of the header line, as PatchLine::index
    QList<PatchLine> lines;

    friend bool operator==(const PatchHunk&, const PatchHunk&) = default;
};

// The diff of one file inside a diff text.
struct PatchFile {
    QByteArray oldPath; // without prefix and quoting; empty for /dev/null
    QByteArray newPath;
    QByteArray newFileMode;     // a creation: its mode
    QByteArray deletedFileMode; // a deletion: its mode
    bool renamed = false;       // a rename or a copy: the old side is another path
    bool binary = false;
    bool submodule = false;
    QList<PatchHunk> hunks;

    bool creation() const { return !newFileMode.isEmpty() || oldPath.isEmpty(); }
    bool deletion() const { return !deletedFileMode.isEmpty() || newPath.isEmpty(); }
    friend bool operator==(const PatchFile&, const PatchFile&) = default;
};

struct ParsedDiff {
    QList<PatchFile> files;
    // The lines from the first hunk header on, without their "\n"; PatchLine::index points here.
    QList<QByteArray> lines;
};

// Reads a diff as `git diff` prints it, one or more files, with "a/" and "b/" as prefixes.
// Nothing for text that is not such a diff (a hunk whose counts do not match its lines).
std::optional<ParsedDiff> parseDiff(const QByteArray& diff);

// Which side of the diff stays as it is while the patch is applied.
enum class PatchDirection {
    // Applied as it is (staging): the old side is the target. A chosen line changes it; a
    // removed line not chosen stays, an added line not chosen is left out.
    Forward,
    // Applied with --reverse (unstaging, discarding): the new side is the target. A chosen line
    // is undone; an added line not chosen stays, a removed line not chosen is left out.
    Reverse,
};

// The outcome of buildPatch: the patch text, or what is wrong with the choice.
struct BuiltPatch {
    enum class Problem { None, NothingChosen, Binary, Submodule, Rename };
    QByteArray text;
    Problem problem = Problem::None;
    int changedLines = 0; // chosen added and removed lines in the patch
};

// A patch with the chosen lines of `diff` (indexes as PatchLine::index; lines that are not added
// or removed are ignored). Hunks without a chosen line are left out; counts and starts are
// computed again, so the patch applies exactly. A line without a final newline that is no longer
// last on a side gets one.
BuiltPatch buildPatch(const ParsedDiff& diff, const QSet<int>& chosen, PatchDirection direction);

// C-style quoting as git writes a path into a patch header, when the path needs it.
QByteArray quotedPatchPath(const QByteArray& path);

} // namespace corvant
