// Push, forced push and fetch; pull is in GitPull.cpp.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/OperationSupport.h"
#include "git/RemoteSupport.h"

namespace corvant {

namespace detail {

QStringList remoteNames(const QString& output) {
    QStringList names;
    for (const QString& line : output.split(u'\n')) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

GitResult redactedResult(GitResult result) {
    result.stdOut = GitService::redactCredentials(result.stdOut);
    return result;
}

} // namespace detail

namespace {

// The lease alone trusts the remote-tracking branch, which every fetch moves: --force-if-includes
// (git 2.30) also wants the remote's commit to have been part of the local branch.
const QVersionNumber kForceIfIncludesSince(2, 30);

// Push of the current branch; `force` adds --force-with-lease --force-if-includes.
GitResult pushCurrentBranch(const GitService& service, const QString& repository, bool force) {
    if (force) {
        const std::optional<QVersionNumber> version = service.gitVersion();
        if (!version || *version < kForceIfIncludesSince)
            return GitService::operationFailure(QLatin1String(textKey::forcePushNeedsNewerGit));
    }
    const GitResult current =
        service.git(repository, {QStringLiteral("branch"), QStringLiteral("--show-current")});
    if (!current.ok())
        return current;
    const QString branch = current.stdOut.trimmed();
    if (branch.isEmpty()) {
        return GitService::operationFailure(
            QLatin1String(textKey::cannotPushSwitchToALocalBranchFirst));
    }

    QStringList push{QStringLiteral("push")};
    if (force)
        push << QStringLiteral("--force-with-lease") << QStringLiteral("--force-if-includes");

    const GitResult upstream = service.git(
        repository, {QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"),
                     QStringLiteral("--symbolic-full-name"), QStringLiteral("@{upstream}")});
    if (upstream.ok() && !upstream.stdOut.trimmed().isEmpty())
        return detail::redactedResult(service.git(repository, push));

    QString remote;
    const GitResult configured =
        service.git(repository, {QStringLiteral("config"), QStringLiteral("--get"),
                                 QStringLiteral("branch.%1.remote").arg(branch)});
    if (configured.ok())
        remote = configured.stdOut.trimmed();
    if (remote.isEmpty()) {
        const GitResult listed = service.git(repository, {QStringLiteral("remote")});
        const QStringList names = listed.ok() ? detail::remoteNames(listed.stdOut) : QStringList();
        if (names.contains(QLatin1String("origin")))
            remote = QStringLiteral("origin");
        else if (names.size() == 1)
            remote = names.first();
    }
    if (remote.isEmpty()) {
        return GitService::operationFailure(
            QLatin1String(force ? textKey::configureAnUpstreamOrOriginRemoteBeforeUsing
                                : textKey::thisBranchHasNoUpstreamAddTheOrigin));
    }
    // The remote comes from configuration and may be any text: after --end-of-options it can
    // only be a remote name or URL, never an option of push.
    push << QStringLiteral("--set-upstream") << QStringLiteral("--end-of-options") << remote
         << branch;
    return detail::redactedResult(service.git(repository, push));
}

} // namespace

GitResult GitService::push(const QString& repository) const {
    return pushCurrentBranch(*this, repository, false);
}

GitResult GitService::forcePushWithLease(const QString& repository) const {
    return pushCurrentBranch(*this, repository, true);
}

GitResult GitService::fetchRemote(const QString& repository, const QString& remote) const {
    return detail::redactedResult(
        git(repository, {QStringLiteral("fetch"), QStringLiteral("--prune"),
                         QStringLiteral("--end-of-options"), remote}));
}

GitResult GitService::fetch(const QString& repository) const {
    return detail::redactedResult(git(
        repository, {QStringLiteral("fetch"), QStringLiteral("--all"), QStringLiteral("--prune")}));
}

} // namespace corvant
