// Pull: fetch, then fast-forward, merge or rebase onto what came in.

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

namespace parse {

std::optional<RebaseSetting> rebaseSetting(QStringView value) {
    const QString text = value.trimmed().toString().toLower();
    // A key written without "=" is true, as for every boolean.
    if (text.isEmpty() || text == u"true" || text == u"yes" || text == u"on")
        return RebaseSetting::True;
    if (text == u"false" || text == u"no" || text == u"off")
        return RebaseSetting::False;
    if (text == u"merges" || text == u"m")
        return RebaseSetting::Merges;
    if (text == u"interactive" || text == u"i")
        return RebaseSetting::Interactive;
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber);
    if (isNumber)
        return number != 0 ? RebaseSetting::True : RebaseSetting::False;
    return std::nullopt;
}

} // namespace parse

namespace {

// What the fetch marked for merging in FETCH_HEAD (the current branch's upstream): the commits
// and their lines as git wrote them, which name the branches for the merge message.
struct FetchedHeads {
    QStringList heads;
    QByteArray lines;
};

std::variant<FetchedHeads, GitResult> fetchedHeads(const GitService& service,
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
    FetchedHeads fetched;
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(bytes));
        if (match.hasMatch()) {
            fetched.heads << match.captured(1);
            fetched.lines += bytes + '\n';
        }
    }
    return fetched;
}

GitResult joined(const GitResult& first, GitResult second) {
    second.stdOut.prepend(first.stdOut);
    second.stdErr.prepend(first.stdErr);
    return second;
}

// Exit 0: `ancestor` is one of `descendant`; 1: it is not; anything else is a failure.
std::variant<bool, GitResult> isAncestor(const GitService& service, const QString& repository,
                                         const QString& ancestor, const QString& descendant) {
    const GitResult result = detail::readGit(
        service, repository,
        {QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), ancestor, descendant});
    if (result.exitCode > 1)
        return result;
    return result.ok();
}

// Uncommitted changes to tracked files (staged or not); untracked files do not count, git
// refuses by itself to write over one.
std::variant<bool, GitResult> hasLocalChanges(const GitService& service,
                                              const QString& repository) {
    const GitResult status = detail::readGitTolerant(
        service, repository,
        {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z"),
         QStringLiteral("--untracked-files=no"), QStringLiteral("--ignore-submodules=none")});
    if (!status.ok())
        return status;
    return !status.stdOut.isEmpty();
}

// The merge message git pull would write ("Merge branch 'main' of …"); empty when git cannot
// make one, and git's own default is used.
QString mergeMessage(const GitService& service, const QString& repository,
                     const QByteArray& fetchHeadLines) {
    GitRunOptions options;
    options.optionalLocks = false;
    options.input = fetchHeadLines;
    const GitResult message = service.git(repository, {QStringLiteral("fmt-merge-msg")}, options);
    return message.ok() ? message.stdOut.trimmed() : QString();
}

// branch.<name>.rebase, else pull.rebase, as git pull reads them; a value git rejects is
// skipped, and none means a merge.
parse::RebaseSetting configuredRebase(const GitService& service, const QString& repository) {
    QStringList keys;
    const GitResult branch = detail::readGit(service, repository,
                                             {QStringLiteral("symbolic-ref"), QStringLiteral("-q"),
                                              QStringLiteral("--short"), QStringLiteral("HEAD")});
    if (branch.ok() && !branch.stdOut.trimmed().isEmpty())
        keys << QStringLiteral("branch.%1.rebase").arg(branch.stdOut.trimmed());
    keys << QStringLiteral("pull.rebase");
    for (const QString& key : keys) {
        const GitResult value = detail::readGit(
            service, repository, {QStringLiteral("config"), QStringLiteral("--get"), key});
        if (!value.ok())
            continue;
        if (const auto setting = parse::rebaseSetting(value.stdOut))
            return *setting;
    }
    return parse::RebaseSetting::False;
}

// The merge or rebase stopped with conflicts for the user to resolve.
bool stoppedOnConflicts(const GitService& service, const QString& repository) {
    const GitResult unmerged = detail::readGit(
        service, repository,
        {QStringLiteral("ls-files"), QStringLiteral("--unmerged"), QStringLiteral("-z")});
    return unmerged.ok() && !unmerged.stdOut.isEmpty();
}

QString autostashOption(const PullOptions& options) {
    return options.autostash ? QStringLiteral("--autostash") : QStringLiteral("--no-autostash");
}

} // namespace

PullMethod GitService::configuredPullMethod(const QString& repository) const {
    const parse::RebaseSetting setting = configuredRebase(*this, repository);
    return setting == parse::RebaseSetting::False ? PullMethod::Merge : PullMethod::Rebase;
}

GitResult GitService::pull(const QString& repository) const {
    return pull(repository, {configuredPullMethod(repository), false});
}

// git pull taken apart, so that what comes in is checked between the fetch and the merge or
// rebase: local changes, and local ignored files it would write over.
GitResult GitService::pull(const QString& repository, const PullOptions& options) const {
    if (auto refusal = operationGuard(repository))
        return *refusal;
    const GitResult fetched = git(repository, {QStringLiteral("fetch")});
    if (!fetched.ok())
        return detail::redactedResult(fetched);
    const auto found = fetchedHeads(*this, repository);
    if (const GitResult* failure = std::get_if<GitResult>(&found))
        return *failure;
    const FetchedHeads& fetchedHeads = std::get<FetchedHeads>(found);
    const QStringList& heads = fetchedHeads.heads;
    if (heads.isEmpty()) {
        // The fetch marked nothing for merging (no upstream, detached HEAD), so git pull merges
        // nothing either; it says why.
        return detail::redactedResult(
            git(repository, {QStringLiteral("pull"), QStringLiteral("--ff-only")}));
    }

    // Behind only (or up to date): a fast-forward, whichever the method.
    bool fastForward = !hasHead(repository);
    if (!fastForward && heads.size() == 1) {
        const auto ancestor = isAncestor(*this, repository, QStringLiteral("HEAD"), heads.first());
        if (const GitResult* failure = std::get_if<GitResult>(&ancestor))
            return *failure;
        fastForward = std::get<bool>(ancestor);
    }
    bool upToDate = !fastForward;
    for (const QString& head : heads) {
        if (!upToDate)
            break;
        const auto merged = isAncestor(*this, repository, head, QStringLiteral("HEAD"));
        if (const GitResult* failure = std::get_if<GitResult>(&merged))
            return *failure;
        upToDate = std::get<bool>(merged);
    }
    const bool rebase = options.method == PullMethod::Rebase && !fastForward && !upToDate;
    if (!fastForward && !upToDate) {
        if (!options.autostash) {
            const auto changed = hasLocalChanges(*this, repository);
            if (const GitResult* failure = std::get_if<GitResult>(&changed))
                return *failure;
            if (std::get<bool>(changed))
                return operationFailure(QLatin1String(textKey::pullNeedsCleanTree));
        }
        if (rebase && heads.size() > 1)
            return operationFailure(QLatin1String(textKey::pullRebaseNeedsOneBranch));
    }

    for (const QString& head : heads) {
        const detail::WrittenPaths written =
            rebase ? detail::pathsWrittenByRebase(*this, repository, head)
                   : detail::pathsWrittenByMerge(*this, repository, head, fastForward);
        if (written.failure)
            return detail::redactedResult(*written.failure);
        if (auto refusal = protectIgnored(repository, written.paths))
            return *refusal;
    }

    QStringList args;
    if (fastForward || upToDate) {
        args = QStringList{QStringLiteral("merge"), QStringLiteral("--ff-only"),
                           QStringLiteral("--no-overwrite-ignore"), autostashOption(options)} +
               heads;
    } else if (rebase) {
        args = QStringList{QStringLiteral("rebase"), autostashOption(options)};
        // pull.rebase=merges keeps local merge commits, as git pull would.
        if (configuredRebase(*this, repository) == parse::RebaseSetting::Merges)
            args << QStringLiteral("--rebase-merges");
        args << heads.first();
    } else {
        args = QStringList{QStringLiteral("merge"), QStringLiteral("--no-edit"),
                           QStringLiteral("--no-overwrite-ignore"), autostashOption(options)};
        const QString message = mergeMessage(*this, repository, fetchedHeads.lines);
        if (!message.isEmpty())
            args << QStringLiteral("-m") << message;
        args += heads;
    }
    GitResult result = joined(fetched, detail::gitWithoutEditor(*this, repository, args));
    if (!result.ok() && !fastForward && !upToDate && stoppedOnConflicts(*this, repository)) {
        // git's hints name its own commands; the message says what to do here, and git's output
        // stays with the result.
        result.stdOut += result.stdErr;
        result.stdErr = engineText(QLatin1String(textKey::pullStoppedOnConflicts));
    }
    return detail::redactedResult(result);
}

} // namespace corvant
