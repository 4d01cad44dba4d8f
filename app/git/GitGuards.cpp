// Guards of the operations that rewrite files on a large scale.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/OperationSupport.h"
#include "platform/ProcessPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace corvant {

GitResult GitService::operationFailure(const QString& key) {
    return GitResult::failure(1, engineText(key));
}

std::optional<GitResult> GitService::operationGuard(const QString& repository, bool clean) const {
    const GitResult finishFirst = operationFailure(QLatin1String(textKey::finishGitOperationFirst));
    for (const char* ref : {"MERGE_HEAD", "REVERT_HEAD", "CHERRY_PICK_HEAD"}) {
        const GitResult exists = detail::readGit(
            *this, repository,
            {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QLatin1String(ref)});
        if (exists.ok())
            return finishFirst;
    }
    // Folders that exist while a rebase, an `am` or a multi-commit pick or revert runs.
    for (const char* name : {"rebase-merge", "rebase-apply", "sequencer"}) {
        const GitResult gitPath = detail::readGit(
            *this, repository,
            {QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QLatin1String(name)});
        if (!gitPath.ok())
            return gitPath;
        QString folder = gitPath.stdOut.trimmed();
        if (QDir::isRelativePath(folder))
            folder = platform::joinNative(repository, QDir::toNativeSeparators(folder));
        if (QFileInfo(folder).isDir())
            return finishFirst;
    }

    // Only the letters count here.
    const GitResult status = detail::readGitTolerant(
        *this, repository,
        {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z")});
    if (!status.ok())
        return status;
    if (clean && !status.stdOut.isEmpty())
        return operationFailure(QLatin1String(textKey::cleanWorkingTreeRequired));
    const QStringList pieces = detail::splitNul(status.stdOut);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        if (piece.size() < 3)
            continue;
        const QStringView letters = QStringView(piece).left(2);
        if (detail::isConflictStatus(letters))
            return operationFailure(QLatin1String(textKey::resolveConflictsFirst));
        if (letters.contains(u'R') || letters.contains(u'C'))
            ++i; // the source path of a rename or copy
    }
    return std::nullopt;
}

std::optional<GitResult> GitService::protectIgnored(const QString& repository,
                                                    const QStringList& paths) const {
    // A name that is not UTF-8 decodes with U+FFFD and never equals a valid path; two such
    // names may decode alike, which can only refuse more, never less.
    const GitResult ignored = detail::readGitTolerant(
        *this, repository,
        {QStringLiteral("ls-files"), QStringLiteral("--others"), QStringLiteral("--ignored"),
         QStringLiteral("--exclude-standard"), QStringLiteral("-z")});
    if (!ignored.ok())
        return ignored;
    const bool ignoreCase = detail::ignoresCase(*this, repository);
    if (auto path = detail::firstCollision(detail::splitNul(ignored.stdOut), paths, ignoreCase))
        return GitResult::failure(1, ignoredFileRefusal(*path));
    return std::nullopt;
}

namespace detail {

std::optional<QString> firstCollision(const QStringList& ignored, const QStringList& written,
                                      bool ignoreCase) {
    const auto fold = [ignoreCase](const QString& path) {
        return ignoreCase ? path.toLower() : path;
    };
    // The written paths and every folder above them, so that each ignored path is checked
    // in time proportional to its own length (ignored trees can hold many thousands of files).
    QSet<QString> writtenPaths;
    QSet<QString> writtenFolders;
    for (const QString& path : written) {
        if (path.isEmpty())
            continue;
        const QString folded = fold(path);
        writtenPaths.insert(folded);
        for (qsizetype slash = folded.indexOf(u'/'); slash > 0;
             slash = folded.indexOf(u'/', slash + 1))
            writtenFolders.insert(folded.left(slash));
    }
    for (const QString& path : ignored) {
        if (path.isEmpty())
            continue;
        const QString folded = fold(path);
        // Same path, or a written path lies below the ignored one.
        if (writtenPaths.contains(folded) || writtenFolders.contains(folded))
            return path;
        // The ignored file lies below a written path.
        for (qsizetype slash = folded.indexOf(u'/'); slash > 0;
             slash = folded.indexOf(u'/', slash + 1)) {
            if (writtenPaths.contains(folded.left(slash)))
                return path;
        }
    }
    return std::nullopt;
}

} // namespace detail

} // namespace corvant
