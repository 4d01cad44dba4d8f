// Rolling the current branch back to an older commit of its own history.

#include "git/GitService.h"
#include "git/OperationSupport.h"

namespace corvant {

GitResult GitService::rollbackToCommit(const QString& repository, const QString& revision) const {
    const GitResult branch = detail::readGit(
        *this, repository, {QStringLiteral("branch"), QStringLiteral("--show-current")});
    // branch --show-current prints nothing in detached HEAD, which is refused like a failed run.
    if (!branch.ok() || branch.stdOut.trimmed().isEmpty()) {
        return GitResult::failure(
            1, QStringLiteral("Откат доступен только на локальной ветке, не в detached HEAD."));
    }
    const GitResult status = detail::readGitTolerant(
        *this, repository, {QStringLiteral("status"), QStringLiteral("--porcelain=v1")});
    if (!status.ok())
        return status;
    // Any porcelain line, untracked files included, refuses the rollback.
    if (!status.stdOut.trimmed().isEmpty()) {
        return GitResult::failure(
            1, QStringLiteral("Сначала сохраните или уберите незакоммиченные изменения."));
    }

    // ^{commit} peels a tag to its commit, and --end-of-options keeps a revision that starts with
    // "-" from being read as an option.
    const GitResult target = detail::readGit(
        *this, repository,
        {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
         QStringLiteral("--end-of-options"), revision + QStringLiteral("^{commit}")});
    if (!target.ok()) {
        const QString text = target.message();
        // Git's exit code is kept; the fixed text stands in only when git wrote nothing.
        return GitResult::failure(
            target.exitCode, text.isEmpty() ? QStringLiteral("Выбранный коммит не найден.") : text);
    }
    const QString hash = target.stdOut.trimmed();

    const GitResult ancestor =
        detail::readGit(*this, repository,
                        {QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), hash,
                         QStringLiteral("HEAD")});
    // Every nonzero exit refuses, not only 1: the target must lie in the branch's own history.
    if (!ancestor.ok()) {
        return GitResult::failure(1, QStringLiteral("Выбранный коммит не входит в историю текущей "
                                                    "ветки. Откат отменён."));
    }

    // Compared as in protectIgnored: decoded tolerantly, which can only refuse more.
    const GitResult ignored = detail::readGitTolerant(
        *this, repository,
        {QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--ignored"),
         QStringLiteral("--exclude-standard"), QStringLiteral("-z")});
    if (!ignored.ok())
        return ignored;
    // Every file path of the target commit, recursively and NUL-separated, to match against the
    // ignored untracked files.
    const GitResult tree =
        detail::readGitTolerant(*this, repository,
                                {QStringLiteral("ls-tree"), QStringLiteral("-r"),
                                 QStringLiteral("--name-only"), QStringLiteral("-z"), hash});
    if (!tree.ok())
        return tree;
    // Whether the comparison folds case is read from the repository through ignoresCase.
    const bool ignoreCase = detail::ignoresCase(*this, repository);
    if (auto path = detail::firstCollision(detail::splitNul(ignored.stdOut),
                                           detail::splitNul(tree.stdOut), ignoreCase)) {
        return GitResult::failure(
            1,
            QStringLiteral("Откат отменён: локальный игнорируемый файл может быть перезаписан: ") +
                *path);
    }

    // After the checks above, reset --keep moves the branch to the target's hash.
    return detail::gitTolerant(*this, repository,
                               {QStringLiteral("reset"), QStringLiteral("--keep"), hash});
}

} // namespace corvant
