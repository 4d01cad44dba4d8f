// Amending the last commit.

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/OperationSupport.h"

namespace corvant {

// Throws GitError when there is no HEAD or when reading the message or parents fails; a missing
// upstream or a failed ancestry check only leaves published false.
AmendState GitService::amendState(const QString& repository) const {
    if (!hasHead(repository))
        throw GitError(engineText(QLatin1String(textKey::amendNeedsCommit)));
    const auto read = [&](const QStringList& args) {
        const GitResult result = detail::readGit(*this, repository, args);
        if (!result.ok())
            throw GitError(result.message());
        return result.stdOut;
    };
    AmendState state;
    state.message =
        read({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B"),
              QStringLiteral("HEAD"), QStringLiteral("--")});
    // Removes every trailing line feed, not just one.
    while (state.message.endsWith(u'\n'))
        state.message.chop(1);
    // "<hash> <parent>…": a merge has two parents or more.
    const QStringList hashes =
        read({QStringLiteral("rev-list"), QStringLiteral("--parents"), QStringLiteral("-n"),
              QStringLiteral("1"), QStringLiteral("HEAD"), QStringLiteral("--")})
            .split(u' ', Qt::SkipEmptyParts);
    // Example: "h p1 p2" splits into three hashes, so a merge; a root commit gives one hash and an
    // ordinary commit two.
    state.merge = hashes.size() > 2;
    const GitResult upstream =
        detail::readGit(*this, repository,
                        {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                         QStringLiteral("--quiet"), QStringLiteral("HEAD@{upstream}")});
    // Without an upstream, rev-parse --verify --quiet fails and published stays false.
    if (upstream.ok()) {
        const GitResult contained =
            detail::readGit(*this, repository,
                            {QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"),
                             QStringLiteral("HEAD"), upstream.stdOut.trimmed()});
        // merge-base --is-ancestor succeeds only when HEAD is reachable from the upstream commit.
        state.published = contained.ok();
    }
    return state;
}

GitResult GitService::amendCommit(const QString& repository, const QString& message) const {
    if (!hasHead(repository))
        return operationFailure(QLatin1String(textKey::amendNeedsCommit));
    // The guard's refusal is returned unchanged, before git runs.
    if (std::optional<GitResult> refused = operationGuard(repository))
        return *refused;
    // The new message is passed with -m and replaces HEAD's message.
    return detail::gitWithoutEditor(
        *this, repository,
        {QStringLiteral("commit"), QStringLiteral("--amend"), QStringLiteral("-m"), message});
}

} // namespace corvant
