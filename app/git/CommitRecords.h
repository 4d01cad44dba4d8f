#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {

// One commit as the details view shows it. The first four fields are those of the commit
// record of the history; `parents` are full hashes in git's order, empty for a root commit.
struct GitCommitDetails {
    QString hash;                  // full hash
    QString subject;               // first line of the message
    QString author;                // author name
    std::optional<QDateTime> date; // author date; empty when it does not parse
    QStringList parents;

    friend bool operator==(const GitCommitDetails&, const GitCommitDetails&) = default;
};

// One file changed by a commit against one of its parents.
struct GitCommitFile {
    QString path;                   // the path after the change
    QString status;                 // name-status code: M, A, D, T, or R/C with a score
    std::optional<QString> oldPath; // source of a rename or copy

    friend bool operator==(const GitCommitFile&, const GitCommitFile&) = default;
};

// A unified diff, possibly cut at the byte cap.
struct GitPatch {
    QString text;
    bool truncated = false;

    friend bool operator==(const GitPatch&, const GitPatch&) = default;
};

} // namespace corvant
