// Whether a rejected push may be answered with a forced push: only when the local branch was
// rewritten, never when the remote has work the branch has not seen.

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/OperationSupport.h"

#include <QSet>

namespace corvant {

namespace {

// `shown`: the output is only shown (commit subjects) and decoded tolerantly.
GitResult readOrThrow(const GitService& service, const QString& repository, const QStringList& args,
                      const QByteArray& input = {}, bool shown = false) {
    // With optionalLocks off, git() prepends the repository's read guards and the run sets
    // GIT_OPTIONAL_LOCKS=0, so this read takes no optional locks.
    GitRunOptions options;
    options.optionalLocks = false;
    options.input = input;
    options.tolerantOutput = shown;
    GitResult result = service.git(repository, args, options);
    // Any nonzero exit, including the runner's own codes such as 124 time-out or 130 cancel,
    // reaches checkForcePush's caller as a GitError instead of a result.
    if (!result.ok())
        throw GitError(result.message());
    return result;
}

} // namespace

GitForcePushCheck GitService::checkForcePush(const QString& repository) const {
    const QString branch =
        readOrThrow(*this, repository, {QStringLiteral("branch"), QStringLiteral("--show-current")})
            .stdOut.trimmed();
    // In detached HEAD there is no branch to force, so the default check (rewritten false, nothing
    // dropped) is returned.
    if (branch.isEmpty())
        return {};
    const GitResult upstream =
        detail::readGit(*this, repository,
                        {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                         QStringLiteral("--quiet"), QStringLiteral("@{upstream}^{commit}")});
    // Without a resolvable upstream commit there is nothing to compare against.
    if (!upstream.ok())
        return {};
    const QString remoteTip = upstream.stdOut.trimmed();

    const GitResult contained =
        detail::readGit(*this, repository,
                        {QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), remoteTip,
                         QStringLiteral("HEAD")});
    // Exit 0: the remote's commit is already inside HEAD, so no local rewrite dropped it.
    if (contained.ok())
        return {};
    // Exit 1 means "not an ancestor"; any other code is a failure of git itself.
    if (contained.exitCode != 1)
        throw GitError(contained.message());

    // Every commit the branch ever pointed at; the remote's commit must lie below one of them.
    const QString reflog =
        readOrThrow(*this, repository,
                    {QStringLiteral("log"), QStringLiteral("--walk-reflogs"),
                     QStringLiteral("--format=%H"), QStringLiteral("refs/heads/") + branch,
                     QStringLiteral("--")})
            .stdOut;
    // Standard input for rev-list: the remote tip, then each distinct reflog hash negated, e.g.
    // tip R and reflog A, B, A give "R\n^A\n^B\n".
    QByteArray walk = remoteTip.toLatin1() + '\n';
    QSet<QString> seen;
    for (const QString& line : reflog.split(u'\n', Qt::SkipEmptyParts)) {
        if (!seen.contains(line)) {
            seen.insert(line);
            walk += '^' + line.toLatin1() + '\n';
        }
    }
    // An empty reflog cannot show that the branch ever held the remote's commit.
    if (seen.isEmpty())
        return {};
    const QString outside =
        readOrThrow(*this, repository,
                    {QStringLiteral("rev-list"), QStringLiteral("--count"),
                     QStringLiteral("--ignore-missing"), QStringLiteral("--stdin")},
                    walk)
            .stdOut.trimmed();
    // A count above 0 means the remote tip reaches commits that no reflog entry reaches, so the
    // remote has work the branch never had. --ignore-missing lets reflog hashes whose objects are
    // gone be skipped.
    if (outside != QLatin1String("0"))
        return {};

    GitForcePushCheck check;
    check.rewritten = true;
    // Commits reachable from the remote tip but not from HEAD: what a forced push would drop.
    const QStringList range{remoteTip, QStringLiteral("^HEAD")};
    check.droppedCount =
        readOrThrow(*this, repository,
                    QStringList{QStringLiteral("rev-list"), QStringLiteral("--count")} + range)
            .stdOut.trimmed()
            .toInt();
    // At most droppedShown entries, so droppedCount can exceed dropped's size.
    const QString listed =
        readOrThrow(
            *this, repository,
            QStringList{QStringLiteral("log"),
                        QStringLiteral("--max-count=%1").arg(GitForcePushCheck::droppedShown),
                        QStringLiteral("--format=%H%x00%s")} +
                range + QStringList{QStringLiteral("--")},
            {}, true)
            .stdOut;
    for (const QString& line : listed.split(u'\n', Qt::SkipEmptyParts)) {
        GitCommit commit;
        // Each line is "hash NUL subject"; section(…, 1) keeps the subject whole.
        commit.hash = line.section(QChar(0), 0, 0);
        commit.subject = line.section(QChar(0), 1);
        check.dropped << commit;
    }
    return check;
}

} // namespace corvant
