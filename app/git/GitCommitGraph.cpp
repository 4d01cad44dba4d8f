// The commit-graph file: whether one would pay off, and writing it.

#include "git/GitService.h"
#include "git/OperationSupport.h"
#include "platform/ProcessPlatform.h"

#include <QDir>
#include <QFileInfo>

namespace corvant {

bool GitService::commitGraphWorthWriting(const QString& repository, int minimumCommits) const {
    // Switched off by the user: git would not read one.
    const GitResult enabled =
        detail::readGit(*this, repository,
                        {QStringLiteral("config"), QStringLiteral("--type=bool"),
                         QStringLiteral("core.commitGraph")});
    if (enabled.ok() && enabled.stdOut.trimmed() == QLatin1String("false"))
        return false;
    // A single file or a chain of them; the object folder may be elsewhere (worktrees,
    // GIT_OBJECT_DIRECTORY), which --git-path accounts for.
    const GitResult paths =
        detail::readGit(*this, repository,
                        {QStringLiteral("rev-parse"), QStringLiteral("--git-path"),
                         QStringLiteral("objects/info/commit-graph"), QStringLiteral("--git-path"),
                         QStringLiteral("objects/info/commit-graphs/commit-graph-chain")});
    if (!paths.ok())
        return false;
    const QStringList lines = paths.stdOut.split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != 2)
        return false;
    for (QString file : lines) {
        if (QDir::isRelativePath(file))
            file = platform::joinNative(repository, QDir::toNativeSeparators(file));
        if (QFileInfo::exists(file))
            return false;
    }
    // A date-ordered walk stops after the first commits, so this costs little at any size.
    const GitResult count =
        detail::readGit(*this, repository,
                        {QStringLiteral("rev-list"), QStringLiteral("--count"),
                         QStringLiteral("--max-count=") + QString::number(minimumCommits),
                         QStringLiteral("--all")});
    bool number = false;
    const int commits = count.stdOut.trimmed().toInt(&number);
    return count.ok() && number && commits >= minimumCommits;
}

GitResult GitService::writeCommitGraph(const QString& repository) const {
    return git(repository, {QStringLiteral("commit-graph"), QStringLiteral("write"),
                            QStringLiteral("--reachable")});
}

} // namespace corvant
