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

namespace {

// A revert in progress whose conflicts are resolved so that nothing is left to commit: git's
// `revert --continue` stops there with "nothing to commit".
bool resolvedToNoChange(const GitService& service, const QString& repository) {
    const GitResult reverting =
        detail::readGit(service, repository,
                        {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                         QStringLiteral("--quiet"), QStringLiteral("REVERT_HEAD")});
    if (!reverting.ok())
        return false;
    const GitResult unmerged = detail::readGit(
        service, repository,
        {QStringLiteral("ls-files"), QStringLiteral("--unmerged"), QStringLiteral("-z")});
    if (!unmerged.ok() || !unmerged.stdOut.isEmpty())
        return false;
    // Exit 0: the index equals HEAD.
    return detail::readGit(service, repository,
                           {QStringLiteral("diff"), QStringLiteral("--cached"),
                            QStringLiteral("--quiet"), QStringLiteral("HEAD"),
                            QStringLiteral("--")})
               .exitCode == 0;
}

} // namespace

GitResult GitService::continueRevert(const QString& repository) const {
    if (resolvedToNoChange(*this, repository)) {
        // An empty commit records the decision with the prepared message; --edit only makes git
        // strip the message's comment lines, as it does when the editor runs (it does not).
        return detail::gitWithoutEditor(
            *this, repository,
            {QStringLiteral("commit"), QStringLiteral("--allow-empty"), QStringLiteral("--edit")});
    }
    return detail::gitWithoutEditor(*this, repository,
                                    {QStringLiteral("-c"), QStringLiteral("core.editor=true"),
                                     QStringLiteral("revert"), QStringLiteral("--continue")});
}

GitResult GitService::skipRevert(const QString& repository) const {
    return detail::gitWithoutEditor(*this, repository,
                                    {QStringLiteral("revert"), QStringLiteral("--skip")});
}

GitResult GitService::abortRevert(const QString& repository) const {
    return git(repository, {QStringLiteral("revert"), QStringLiteral("--abort")});
}

} // namespace corvant
