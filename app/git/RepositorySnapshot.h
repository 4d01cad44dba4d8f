#pragma once

#include "git/SequenceState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {

// One entry of the porcelain status.
struct GitChange {
    QString path;                   // relative to the top-level folder, forward slashes
    QString status;                 // the two letters XY: index column, then working-tree column
    std::optional<QString> oldPath; // source of a rename or copy
    // The path or the source path is not UTF-8: it is shown with U+FFFD for the bytes that are
    // not, and cannot be given back to git, so operations on this entry are refused.
    bool nameNotUtf8 = false;

    bool conflicted() const;
    bool staged() const;
    bool untracked() const { return status == QLatin1String("??"); }

    friend bool operator==(const GitChange&, const GitChange&) = default;
};

struct GitBranch {
    QString name; // short ref name
    bool current = false;
    bool remote = false;             // name begins with "remotes/"
    std::optional<QString> upstream; // short name of the upstream
    bool nameNotUtf8 = false;        // as GitChange::nameNotUtf8

    friend bool operator==(const GitBranch&, const GitBranch&) = default;
};

struct GitTag {
    QString name;
    QString hash; // abbreviated object name of the tag

    friend bool operator==(const GitTag&, const GitTag&) = default;
};

struct GitCommit {
    QString hash; // 7 characters in a snapshot's recent commits, full elsewhere
    QString subject;
    QString author;
    std::optional<QDateTime> date; // author date

    friend bool operator==(const GitCommit&, const GitCommit&) = default;
};

// One commit of the graph log, children before parents.
struct GitGraphRow {
    QString hash;        // full
    QStringList parents; // full hashes, empty for a root commit
    QString subject;
    QString author;
    std::optional<QDateTime> date;
    QString decoration; // e.g. "(HEAD -> main, origin/main, tag: v1.0)", or empty

    friend bool operator==(const GitGraphRow&, const GitGraphRow&) = default;
};

// Everything shown about one repository at one moment. Built by GitService::load (and, when
// loaded without its tags, completed once by GitService::completeTags); not changed after.
struct RepositorySnapshot {
    QString path;   // top-level folder as git prints it
    QString name;   // last segment of path
    QString branch; // "HEAD" when detached
    QList<GitBranch> branches;
    QList<GitCommit> recentCommits;
    QList<GitGraphRow> graph;
    QList<GitChange> changes;
    QStringList remotes; // "<name> · <fetch URL>", credentials redacted
    QStringList remoteNames;
    QList<GitTag> tags;
    int ahead = 0;
    int behind = 0;
    bool hasUpstream = false;
    bool clean = true;
    bool mergeInProgress = false;
    bool revertInProgress = false;
    std::optional<SequenceState> sequence; // a stopped rebase, `am` or cherry-pick
    // Loaded without its tag list (GitService::load with TagLoading::Later): `tags` and the
    // rows' tag names are empty until GitService::completeTags.
    bool tagsPending = false;

    bool hasConflicts() const;

    friend bool operator==(const RepositorySnapshot&, const RepositorySnapshot&) = default;
    // Remote-tracking branches ("origin/main"), which a merge can take too; see
    // parse::remoteBranches.
    QStringList remoteBranches;
};

// A repository's tags, newest version first, and the commits they point at: what completes a
// snapshot loaded without them.
struct TagListing {
    QList<GitTag> tags;
    QStringList targets; // the full hash of each tag's commit, in the same order

    friend bool operator==(const TagListing&, const TagListing&) = default;
};

template <typename List>
auto firstOrNull(const List& list) -> std::optional<typename List::value_type> {
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

} // namespace corvant
