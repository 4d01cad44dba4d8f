#pragma once

#include "git/GitResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace corvant {

// A staged entry: mode and object.
struct IndexEntry {
    QString mode; // "100644", "100755", "120000"
    QString hash;
    bool intentToAdd = false; // added with `git add -N`: no content staged yet

    friend bool operator==(const IndexEntry&, const IndexEntry&) = default;
};

// One file a discard changed, with what is needed to put it back.
struct DiscardedFile {
    QString path; // relative to the top-level folder, forward slashes
    // Where the file's bytes went before the discard (in the trash, or the dated copy); empty
    // when there was no file.
    QString copy;
    bool inTrash = false;
    bool executable = false;
    bool symbolicLink = false;
    // Hash (SHA-1) of what the discard left at the path; none when it left no file.
    std::optional<QByteArray> left;
    // Whether the discard rewrote the staged entry, and the entry before it (none: not staged).
    bool indexChanged = false;
    std::optional<IndexEntry> index;

    friend bool operator==(const DiscardedFile&, const DiscardedFile&) = default;
};

// What one discard did, for its undo.
struct DiscardRecord {
    QString repository;
    QList<DiscardedFile> files;

    friend bool operator==(const DiscardRecord&, const DiscardRecord&) = default;
};

// The outcome of a discard. `record` is set whenever a file changed, also when a later step
// failed, so the change can still be undone.
struct DiscardOutcome {
    GitResult result;
    std::optional<DiscardRecord> record;
    int changedLines = 0; // lines discarded, for a discard of lines
};

// Outcome of keeping a copy of a file before it is discarded.
struct KeptCopy {
    QString location; // the copy; empty on failure
    bool inTrash = false;
    QString error;
};

} // namespace corvant
