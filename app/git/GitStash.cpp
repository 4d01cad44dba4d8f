// Stash entries: list, show, save, restore, delete. An entry is always found again by its hash,
// since its stash@{n} name shifts whenever another entry comes or goes.

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/OperationSupport.h"

namespace corvant {

namespace {

GitResult refusal(const char* key) {
    return GitService::operationFailure(QLatin1String(key));
}

std::optional<GitStash> findByHash(const QList<GitStash>& stashes, const QString& hash) {
    for (const GitStash& entry : stashes) {
        if (entry.hash == hash)
            return entry;
    }
    return std::nullopt;
}

} // namespace

QList<GitStash> GitService::loadStashes(const QString& repository) const {
    // The message holds the subject of the commit the entry was made on: shown, not parsed.
    const GitResult listed =
        detail::readGitTolerant(*this, repository,
                                {QStringLiteral("stash"), QStringLiteral("list"),
                                 QStringLiteral("--format=%gd%x00%H%x00%gs")});
    if (!listed.ok())
        throw GitError(listed.message());
    QList<GitStash> stashes;
    for (const QString& line : listed.stdOut.split(u'\n')) {
        const QStringList fields = line.split(QChar(0));
        if (fields.size() == 3)
            stashes << GitStash{fields.at(1), fields.at(0), fields.at(2)};
    }
    return stashes;
}

GitPatch GitService::stashDiff(const QString& repository, const GitStash& stash) const {
    if (!findByHash(loadStashes(repository), stash.hash))
        throw GitError(engineText(QLatin1String(textKey::stashNoLongerExists)));
    GitRunOptions options;
    options.maxOutputBytes = stashPatchLimit;
    options.optionalLocks = false;
    const GitResult shown =
        git(repository,
            detail::unquotedPaths()
                << QStringLiteral("stash") << QStringLiteral("show") << QStringLiteral("--patch")
                << QStringLiteral("--include-untracked") << QStringLiteral("--no-ext-diff")
                << QStringLiteral("--no-textconv") << QStringLiteral("--no-color") << stash.hash,
            options);
    if (!shown.ok())
        throw GitError(shown.message());
    return GitPatch{shown.stdOut, shown.truncated};
}

GitResult GitService::saveStash(const QString& repository, const QString& message,
                                bool includeUntracked) const {
    if (auto refused = operationGuard(repository))
        return *refused;
    if (!hasHead(repository))
        return refusal(textKey::stashNeedsFirstCommit);

    QList<GitStash> before;
    try {
        before = loadStashes(repository);
    } catch (const GitError& error) {
        return GitResult::failure(1, error.message());
    }

    QStringList args{QStringLiteral("stash"), QStringLiteral("push")};
    if (includeUntracked)
        args << QStringLiteral("--include-untracked");
    const QString trimmed = message.trimmed();
    args << QStringLiteral("-m") << (trimmed.isEmpty() ? QStringLiteral("Corvant stash") : trimmed);
    GitRunOptions options;
    options.literalPathspecs = false; // no pathspecs are given; literal ones upset stash push
    const GitResult saved = git(repository, args, options);
    if (!saved.ok())
        return saved;

    // git reports success also when it had nothing to put aside; only a new entry counts.
    QList<GitStash> after;
    try {
        after = loadStashes(repository);
    } catch (const GitError&) {
        return saved; // the entry was made; the list just cannot be read now
    }
    if (after.isEmpty() || (!before.isEmpty() && after.first().hash == before.first().hash))
        return refusal(textKey::noChangesToStash);
    return saved;
}

GitResult GitService::applyStash(const QString& repository, const GitStash& stash) const {
    if (auto refused = operationGuard(repository, true))
        return *refused;
    std::optional<GitStash> entry;
    try {
        entry = findByHash(loadStashes(repository), stash.hash);
    } catch (const GitError& error) {
        return GitResult::failure(1, error.message());
    }
    if (!entry)
        return refusal(textKey::stashNoLongerExists);

    const GitResult names = detail::readGit(
        *this, repository,
        {QStringLiteral("stash"), QStringLiteral("show"), QStringLiteral("--include-untracked"),
         QStringLiteral("--name-only"), QStringLiteral("-z"), entry->hash});
    if (!names.ok())
        return names;
    QStringList paths = detail::splitNul(names.stdOut);
    paths.removeAll(QString());
    if (auto refused = protectIgnored(repository, paths))
        return *refused;

    // --quiet leaves out the status listing, so stdout holds only the merge's own lines.
    GitResult applied =
        detail::gitTolerant(*this, repository,
                            {QStringLiteral("stash"), QStringLiteral("apply"),
                             QStringLiteral("--quiet"), QStringLiteral("--index"), entry->hash});
    // A restore that stops on conflicts names them (the CONFLICT lines) on stdout only; stderr
    // just says "Index was not unstashed.", and the message shows stderr.
    const QString merging = applied.stdOut.trimmed();
    if (!applied.ok() && !merging.isEmpty())
        applied.stdErr = merging + u'\n' + applied.stdErr;
    return applied;
}

GitResult GitService::popStash(const QString& repository, const GitStash& stash) const {
    const GitResult restored = applyStash(repository, stash);
    if (!restored.ok())
        return restored;
    if (!dropStash(repository, stash).ok())
        return refusal(textKey::stashAppliedButRetained);
    return restored;
}

GitResult GitService::dropStash(const QString& repository, const GitStash& stash) const {
    std::optional<GitStash> entry;
    try {
        entry = findByHash(loadStashes(repository), stash.hash);
    } catch (const GitError& error) {
        return GitResult::failure(1, error.message());
    }
    if (!entry)
        return refusal(textKey::stashNoLongerExists);
    return git(repository, {QStringLiteral("stash"), QStringLiteral("drop"), entry->ref});
}

} // namespace corvant
