#pragma once

#include "git/GitResult.h"
#include "git/RepositorySnapshot.h"
#include "git/SnapshotParse.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace corvant {

class GitService;
class GitStream;
struct GitRunOptions;

// The walk of the commit graph: every reference but the tags, the reflog and the extra revisions
// (full lower-case hashes; others are dropped), children before parents, without the stash's own
// commits unless they were asked for; rows carry their tags in the decoration. The snapshot reads
// its first rows; GraphWalk reads it page by page from one running git, so the graph can go deeper
// as the user scrolls and a page costs the same at any depth. Safe to call from any thread, one
// page at a time.
class GraphWalk {
public:
    GraphWalk(std::shared_ptr<const GitService> service, QString path,
              QStringList extraRevisions = {});
    ~GraphWalk();

    // Rows [offset, offset + count) of the walk; `count` is clamped to 1 … 1000. The running
    // walk continues when `offset` is where the last page ended; any other offset starts a new
    // walk and passes over the rows before it. Throws GitError with the message for the user.
    QList<GitGraphRow> page(qint64 offset, qint64 count);

    // `git log` arguments of the walk, at most `rows` rows when given. The tags are not among
    // its starting points: a tag deep in the history makes git's topological walk go down to it
    // before the first row (250 ms with a thousand tags over 80 000 commits, where the walk
    // itself takes 11 ms). Their names are added to the rows' decorations instead
    // (decorateTags with readTags).
    // Everything: "--all" but the tags and the stash, decorated by git. Named: the branches, the
    // remote branches and HEAD, undecorated (parse::decorateRefs), where walkStartsAtBranches finds
    // them the same points.
    enum class Start { Everything, Named };
    static QStringList arguments(const QStringList& extraRevisions, std::optional<qsizetype> rows,
                                 Start start = Start::Everything);
    // Every tag with what it marks, newest version first.
    static QList<parse::TagRef> readTags(const GitService& service, const QString& path,
                                         const GitRunOptions& options);
    // The commits git made for stash entries: each entry's own and its parents after the first
    // (the index and the untracked files). The first parent is the commit the entry was made on.
    static QSet<QString> stashCommits(const GitService& service, const QString& path,
                                      const GitRunOptions& options);
    // The same from a run of stashArguments() made elsewhere.
    static QStringList stashArguments();
    static QSet<QString> stashCommits(const GitResult& listed);

private:
    // Up to `count` rows of the running walk that are shown.
    QList<GitGraphRow> next(qint64 count);

    std::shared_ptr<const GitService> m_service;
    QString m_path;
    QStringList m_extra;
    std::mutex m_mutex;
    std::unique_ptr<GitStream> m_stream;
    std::optional<QSet<QString>> m_hidden;
    QList<parse::TagRef> m_tags;
    qint64 m_position = 0; // shown rows the running walk has given
};

} // namespace corvant
