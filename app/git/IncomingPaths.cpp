#include "git/IncomingPaths.h"

#include "git/GitService.h"
#include "git/OperationSupport.h"

#include <QRegularExpression>

namespace corvant::detail {

namespace {

WrittenPaths fromRun(const GitResult& result) {
    if (!result.ok())
        return {{}, result};
    QStringList paths = splitNul(result.stdOut);
    paths.removeAll(QString());
    return {paths, std::nullopt};
}

WrittenPaths treePaths(const GitService& service, const QString& repository,
                       const QString& commit) {
    return fromRun(
        readGit(service, repository,
                {QStringLiteral("ls-tree"), QStringLiteral("-r"), QStringLiteral("--name-only"),
                 QStringLiteral("-z"), commit, QStringLiteral("--")}));
}

// Renames count as a deletion and an addition: both paths are touched.
WrittenPaths changedPaths(const GitService& service, const QString& repository, const QString& from,
                          const QString& to) {
    return fromRun(readGit(service, repository,
                           {QStringLiteral("diff"), QStringLiteral("--name-only"),
                            QStringLiteral("-z"), QStringLiteral("--no-renames"),
                            QStringLiteral("--no-ext-diff"), from, to, QStringLiteral("--")}));
}

// Exit 0: `ancestor` is one of `descendant`; 1: it is not; anything else is a failure.
std::optional<GitResult> isAncestor(const GitService& service, const QString& repository,
                                    const QString& ancestor, const QString& descendant,
                                    bool& answer) {
    const GitResult result = readGit(
        service, repository,
        {QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), ancestor, descendant});
    if (result.exitCode > 1)
        return result;
    answer = result.ok();
    return std::nullopt;
}

bool isObjectName(const QString& text) {
    static const QRegularExpression hex(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{40}|[0-9a-f]{64}")));
    return hex.match(text).hasMatch();
}

// Where git cannot compute the merge in memory (before 2.38), every path that the other side
// changed since a merge base is taken: the merge writes no path outside them but for directory
// renames, which git's own check for untracked files still covers.
WrittenPaths changedSinceMergeBases(const GitService& service, const QString& repository,
                                    const QString& theirs) {
    const GitResult bases = readGit(
        service, repository,
        {QStringLiteral("merge-base"), QStringLiteral("--all"), QStringLiteral("HEAD"), theirs});
    if (bases.exitCode > 1)
        return {{}, bases};
    WrittenPaths all;
    for (const QString& base : bases.stdOut.split(u'\n', Qt::SkipEmptyParts)) {
        WrittenPaths changed = changedPaths(service, repository, base.trimmed(), theirs);
        if (changed.failure)
            return changed;
        all.paths += changed.paths;
    }
    return all;
}

} // namespace

std::optional<QString> resolveCommit(const GitService& service, const QString& repository,
                                     const QString& revision) {
    const GitResult result =
        readGit(service, repository,
                {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                 QStringLiteral("--end-of-options"), revision + QStringLiteral("^{commit}")});
    const QString hash = result.stdOut.trimmed();
    if (!result.ok() || !isObjectName(hash))
        return std::nullopt;
    return hash;
}

WrittenPaths pathsWrittenBySwitch(const GitService& service, const QString& repository,
                                  const QString& target) {
    if (!service.hasHead(repository))
        return treePaths(service, repository, target);
    return changedPaths(service, repository, QStringLiteral("HEAD"), target);
}

WrittenPaths pathsWrittenByMerge(const GitService& service, const QString& repository,
                                 const QString& theirs, bool fastForwardOnly) {
    if (!service.hasHead(repository))
        return treePaths(service, repository, theirs);
    bool merged = false;
    if (auto failure = isAncestor(service, repository, theirs, QStringLiteral("HEAD"), merged))
        return {{}, failure};
    if (merged)
        return {};
    bool fastForward = false;
    if (auto failure = isAncestor(service, repository, QStringLiteral("HEAD"), theirs, fastForward))
        return {{}, failure};
    if (fastForward)
        return changedPaths(service, repository, QStringLiteral("HEAD"), theirs);
    if (fastForwardOnly)
        return {};

    // The merge as git would make it, written to the object store only; exit 1 means that it
    // has conflicts, whose files (with their markers) are part of the tree as well.
    const GitResult result =
        service.git(repository, {QStringLiteral("merge-tree"), QStringLiteral("--write-tree"),
                                 QStringLiteral("HEAD"), theirs});
    const QString tree = result.stdOut.section(u'\n', 0, 0).trimmed();
    if ((result.exitCode == 0 || result.exitCode == 1) && isObjectName(tree))
        return changedPaths(service, repository, QStringLiteral("HEAD"), tree);
    return changedSinceMergeBases(service, repository, theirs);
}

WrittenPaths pathsWrittenByRebase(const GitService& service, const QString& repository,
                                  const QString& theirs) {
    if (!service.hasHead(repository))
        return treePaths(service, repository, theirs);
    WrittenPaths written = changedPaths(service, repository, QStringLiteral("HEAD"), theirs);
    if (written.failure)
        return written;
    // A path a local commit adds and a later one removes is written on the way too.
    const WrittenPaths local = fromRun(
        readGit(service, repository,
                {QStringLiteral("log"), QStringLiteral("--no-renames"),
                 QStringLiteral("--name-only"), QStringLiteral("-z"), QStringLiteral("--format="),
                 theirs + QStringLiteral("..HEAD"), QStringLiteral("--")}));
    if (local.failure)
        return local;
    written.paths += local.paths;
    return written;
}

} // namespace corvant::detail
