// Branches: create, switch, delete, read the head.
//
// A name typed by the user must never reach git as an option. `switch -c` takes the next
// argument as the name whatever it looks like (git then refuses a name that starts with "-");
// everywhere else the name follows --end-of-options.

#include "git/BranchNames.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/IncomingPaths.h"
#include "git/OperationSupport.h"
#include "git/RemoteSupport.h"

namespace corvant {

namespace {

// The commits `switch <branch>` may check out: the local branch, or when there is none, the
// remote branches of that name that git would start a new local branch from.
QStringList switchTargets(const GitService& service, const QString& repository,
                          const QString& branch) {
    if (const auto local =
            detail::resolveCommit(service, repository, QStringLiteral("refs/heads/") + branch))
        return {*local};
    QStringList targets;
    const GitResult remotes = detail::readGit(service, repository, {QStringLiteral("remote")});
    if (!remotes.ok())
        return targets;
    for (const QString& remote : detail::remoteNames(remotes.stdOut)) {
        const QString ref = QStringLiteral("refs/remotes/%1/%2").arg(remote, branch);
        if (const auto tracking = detail::resolveCommit(service, repository, ref))
            targets << *tracking;
    }
    return targets;
}

} // namespace

GitResult GitService::createBranch(const QString& repository, const QString& name) const {
    // git 2.39 would create even "@", which then reads as HEAD everywhere.
    if (!isValidBranchName(name))
        return operationFailure(QLatin1String(textKey::invalidBranchName));
    return detail::gitTolerant(*this, repository,
                               {QStringLiteral("switch"), QStringLiteral("-c"), name});
}

GitResult GitService::checkout(const QString& repository, const QString& branch) const {
    for (const QString& target : switchTargets(*this, repository, branch)) {
        const detail::WrittenPaths written =
            detail::pathsWrittenBySwitch(*this, repository, target);
        if (written.failure)
            return *written.failure;
        if (auto refusal = protectIgnored(repository, written.paths))
            return *refusal;
    }
    // --no-overwrite-ignore: git refuses as well, should the branch move after the check. The
    // output lists the files changed locally.
    return detail::gitTolerant(*this, repository,
                               {QStringLiteral("switch"), QStringLiteral("--no-overwrite-ignore"),
                                QStringLiteral("--end-of-options"), branch});
}

GitResult GitService::deleteBranch(const QString& repository, const QString& branch) const {
    return git(repository, {QStringLiteral("branch"), QStringLiteral("-d"),
                            QStringLiteral("--end-of-options"), branch});
}

GitResult GitService::branchHead(const QString& repository, const QString& branch) const {
    return detail::readGit(*this, repository,
                           {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                            QStringLiteral("--end-of-options"),
                            branch + QStringLiteral("^{commit}")});
}

} // namespace corvant
