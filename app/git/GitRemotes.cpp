// Push, forced push, pull and fetch.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/IncomingPaths.h"
#include "git/OperationSupport.h"
#include "git/RemoteSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <variant>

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

namespace {

// The commits a pull merges: the entries of FETCH_HEAD that the fetch marked for merging (the
// current branch's upstream); a failure when the file cannot be read.
std::variant<QStringList, GitResult> headsToMerge(const GitService& service,
                                                  const QString& repository) {
    const GitResult located = detail::readGit(
        service, repository,
        {QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("FETCH_HEAD")});
    if (!located.ok())
        return located;
    // Relative to the folder git ran in.
    QFile file(QDir(repository).absoluteFilePath(located.stdOut.trimmed()));
    if (!file.open(QIODevice::ReadOnly))
        return GitResult::failure(1, file.fileName() + QStringLiteral(": ") + file.errorString());
    // "<hash> TAB <empty or not-for-merge> TAB <description>"
    static const QRegularExpression line(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9a-f]{40}|[0-9a-f]{64})\t\t.*")));
    QStringList heads;
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(bytes));
        if (match.hasMatch())
            heads << match.captured(1);
    }
    return heads;
}

GitResult joined(const GitResult& first, GitResult second) {
    second.stdOut.prepend(first.stdOut);
    second.stdErr.prepend(first.stdErr);
    return second;
}

} // namespace

// git pull --ff-only, taken apart so that the incoming commits are checked for ignored files
// between the fetch and the fast-forward.
GitResult GitService::pull(const QString& repository) const {
    const GitResult fetched = git(repository, {QStringLiteral("fetch")});
    if (!fetched.ok())
        return detail::redactedResult(fetched);
    const auto found = headsToMerge(*this, repository);
    if (const GitResult* failure = std::get_if<GitResult>(&found))
        return *failure;
    const QStringList& heads = std::get<QStringList>(found);
    if (heads.isEmpty()) {
        // The fetch marked nothing for merging (no upstream, detached HEAD), so git pull merges
        // nothing either; it says why.
        return detail::redactedResult(
            git(repository, {QStringLiteral("pull"), QStringLiteral("--ff-only")}));
    }
    for (const QString& head : heads) {
        const detail::WrittenPaths written =
            detail::pathsWrittenByMerge(*this, repository, head, true);
        if (written.failure)
            return detail::redactedResult(*written.failure);
        if (auto refusal = protectIgnored(repository, written.paths))
            return *refusal;
    }
    const GitResult merged =
        git(repository, QStringList{QStringLiteral("merge"), QStringLiteral("--ff-only"),
                                    QStringLiteral("--no-overwrite-ignore")} +
                            heads);
    return detail::redactedResult(joined(fetched, merged));
}

GitResult GitService::fetch(const QString& repository) const {
    return detail::redactedResult(git(
        repository, {QStringLiteral("fetch"), QStringLiteral("--all"), QStringLiteral("--prune")}));
}

} // namespace corvant
