// Merging a branch into the current one, and finishing or abandoning that merge.

#include "git/GitService.h"
#include "git/IncomingPaths.h"
#include "git/OperationSupport.h"

namespace corvant {

GitResult GitService::merge(const QString& repository, const QString& branch) const {
    if (auto refusal = operationGuard(repository))
        return *refusal;
    // A name that names no commit is left to git, which says so.
    if (const std::optional<QString> theirs = detail::resolveCommit(*this, repository, branch)) {
        const detail::WrittenPaths written =
            detail::pathsWrittenByMerge(*this, repository, *theirs, false);
        if (written.failure)
            return *written.failure;
        if (auto refusal = protectIgnored(repository, written.paths))
            return *refusal;
    }
    // git itself keeps ignored files only on a fast-forward; the check above covers the rest.
    return detail::gitWithoutEditor(*this, repository,
                                    {QStringLiteral("merge"), QStringLiteral("--no-edit"),
                                     QStringLiteral("--no-overwrite-ignore"),
                                     QStringLiteral("--end-of-options"), branch});
}

GitResult GitService::continueMerge(const QString& repository) const {
    const GitResult mergeHead = detail::readGit(
        *this, repository,
        {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("MERGE_HEAD")});
    if (!mergeHead.ok())
        return GitResult::failure(1, QStringLiteral("No merge in progress."));
    const GitResult unmerged = detail::readGit(
        *this, repository,
        {QStringLiteral("ls-files"), QStringLiteral("--unmerged"), QStringLiteral("-z")});
    if (!unmerged.ok())
        return unmerged;
    if (!unmerged.stdOut.isEmpty())
        return GitResult::failure(1, QStringLiteral("Unresolved conflicts remain."));
    return detail::gitWithoutEditor(*this, repository,
                                    {QStringLiteral("commit"), QStringLiteral("--no-edit")});
}

GitResult GitService::abortMerge(const QString& repository) const {
    return git(repository, {QStringLiteral("merge"), QStringLiteral("--abort")});
}

} // namespace corvant
