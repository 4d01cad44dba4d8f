#pragma once

#include "git/RepositorySnapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {

// One commit as the details view shows it: the commit with its full hash, the first line of
// its message, author and author date; `parents` are full hashes in git's order, empty for a
// root commit.
struct GitCommitDetails {
    GitCommit commit;
    QStringList parents;

    friend bool operator==(const GitCommitDetails&, const GitCommitDetails&) = default;
};

// One file changed by a commit against one of its parents.
struct GitCommitFile {
    QString path;                   // the path after the change
    QString status;                 // name-status code: M, A, D, T, or R/C with a score
    std::optional<QString> oldPath; // source of a rename or copy
    bool nameNotUtf8 = false;       // as GitChange::nameNotUtf8

    friend bool operator==(const GitCommitFile&, const GitCommitFile&) = default;
};

// A unified diff, possibly cut at the byte cap.
struct GitPatch {
    QString text;
    bool truncated = false;

    friend bool operator==(const GitPatch&, const GitPatch&) = default;
};

} // namespace corvant
