// Reverting a commit, and finishing or abandoning the revert.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/OperationSupport.h"

namespace corvant {

GitResult GitService::revertCommit(const QString& repository, const QString& revision,
                                   std::optional<int> mainline) const {
    if (auto refusal = operationGuard(repository, true))
        return *refusal;
    const GitResult onBranch = detail::readGit(
        *this, repository,
        {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("HEAD")});
    if (!onBranch.ok())
        return operationFailure(QLatin1String(textKey::revertNeedsBranch));

    const GitCommitDetails details = commitDetails(repository, revision);
    const qsizetype parentCount = details.parents.size();
    if (parentCount < 2) {
        if (mainline)
            return operationFailure(QLatin1String(textKey::invalidCommit));
    } else if (!mainline || *mainline < 1 || *mainline > parentCount) {
        return operationFailure(QLatin1String(textKey::chooseMergeParent));
    }

    // Every path the revert writes: the commit's files against the parent it is undone to.
    QStringList paths;
    for (const GitCommitFile& file : commitFiles(repository, details, mainline.value_or(1) - 1)) {
        paths << file.path;
        if (file.oldPath)
            paths << *file.oldPath;
    }
    if (auto refusal = protectIgnored(repository, paths))
        return *refusal;

    QStringList args{QStringLiteral("revert"), QStringLiteral("--no-edit")};
    if (mainline)
        args << QStringLiteral("--mainline") << QString::number(*mainline);
    args << details.commit.hash;
    return detail::gitWithoutEditor(*this, repository, args);
}

GitResult GitService::continueRevert(const QString& repository) const {
    return detail::gitWithoutEditor(*this, repository,
                                    {QStringLiteral("-c"), QStringLiteral("core.editor=true"),
                                     QStringLiteral("revert"), QStringLiteral("--continue")});
}

GitResult GitService::abortRevert(const QString& repository) const {
    return git(repository, {QStringLiteral("revert"), QStringLiteral("--abort")});
}

} // namespace corvant
