// Discarding changes so that they can be had back: every file's bytes are kept (in the trash,
// else in a dated folder) before anything is rewritten, and the undo checks that the files are
// still as the discard left them.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/LineSupport.h"
#include "git/OperationSupport.h"
#include "platform/FilePlatform.h"
#include "platform/ProcessPlatform.h"
#include "platform/Trash.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <atomic>

namespace corvant {

namespace {

QString fullPath(const QString& repository, const QString& relative) {
    return platform::joinNative(repository, QDir::toNativeSeparators(relative));
}

bool present(const QString& file) {
    const QFileInfo info(file);
    return info.exists() || info.isSymLink();
}

// What is at the path now, as a hash: the bytes of a file, the target of a link; none when
// nothing is there (or it cannot be read).
std::optional<QByteArray> stateOf(const QString& file) {
    if (const std::optional<QByteArray> link = platform::linkTarget(file))
        return QCryptographicHash::hash(QByteArray(QByteArray("link:") + *link),
                                        QCryptographicHash::Sha1);
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView("file:"));
    if (!hash.addData(&in))
        return std::nullopt;
    return hash.result();
}

GitResult withDetails(const char* key, const QString& details) {
    return GitResult::failure(1, QLatin1String(key) + QStringLiteral(":\n") + details);
}

QString scratchFolder(const GitService& service, const QString& repository) {
    const GitResult gitDir = detail::readGit(
        service, repository, {QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")});
    const QString base = gitDir.ok() ? gitDir.stdOut.trimmed() : QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("corvant-discard"));
}

// The staged entry of exactly `path` at stage 0; a conflict sets `conflicted`.
std::optional<IndexEntry> indexEntry(const GitService& service, const QString& repository,
                                     const QString& path, bool& conflicted) {
    const GitResult listed = detail::readGit(service, repository,
                                             {QStringLiteral("ls-files"), QStringLiteral("-s"),
                                              QStringLiteral("-z"), QStringLiteral("--"), path});
    std::optional<IndexEntry> entry;
    if (!listed.ok())
        return entry;
    for (const QString& record : detail::splitNul(listed.stdOut)) {
        // <mode> <hash> <stage>\t<path>
        const qsizetype tab = record.indexOf(u'\t');
        if (tab < 0 || record.mid(tab + 1) != path)
            continue;
        const QStringList fields = record.left(tab).split(u' ');
        if (fields.size() != 3)
            continue;
        if (fields.at(2) != QLatin1String("0")) {
            conflicted = true;
            continue;
        }
        entry = IndexEntry{fields.at(0), fields.at(1), false};
    }
    return entry;
}

// The object type HEAD has at `path` ("blob", "tree", "commit"); empty when it has none.
QString typeInHead(const GitService& service, const QString& repository, const QString& path) {
    const GitResult type = detail::readGit(
        service, repository,
        {QStringLiteral("cat-file"), QStringLiteral("-t"), QStringLiteral("HEAD:") + path});
    return type.ok() ? type.stdOut.trimmed() : QString();
}

// Porcelain status letters of each path (the new path of a rename).
QHash<QString, QString> statusOf(const GitService& service, const QString& repository,
                                 const QStringList& paths) {
    QHash<QString, QString> letters;
    const GitResult status =
        detail::readGit(service, repository,
                        QStringList{QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                                    QStringLiteral("-z"), QStringLiteral("--untracked-files=all"),
                                    QStringLiteral("--")} +
                            paths);
    if (!status.ok())
        return letters;
    const QStringList pieces = detail::splitNul(status.stdOut);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        if (piece.size() < 4)
            continue;
        const QString xy = piece.left(2);
        letters.insert(piece.mid(3), xy);
        if (xy.contains(u'R') || xy.contains(u'C'))
            ++i;
    }
    return letters;
}

void setExecutable(const QString& file, bool executable) {
    QFile::Permissions permissions = QFile::permissions(file);
    const QFile::Permissions execute =
        QFile::ExeOwner | QFile::ExeUser |
        (permissions & QFile::ReadGroup ? QFile::ExeGroup : QFile::Permissions()) |
        (permissions & QFile::ReadOther ? QFile::ExeOther : QFile::Permissions());
    QFile::setPermissions(file, executable ? permissions | execute : permissions & ~execute);
}

// Puts the kept copy back at `target`, replacing what is there in one step.
QString restoreCopy(const DiscardedFile& file, const QString& target) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString temporary = platform::temporaryNameFor(target);
    QString error;
    if (file.symbolicLink) {
        // The copy holds the link's target.
        QFile copy(file.copy);
        if (copy.open(QIODevice::ReadOnly))
            error = platform::makeSymbolicLink(copy.readAll(), temporary);
        else
            error = copy.errorString();
    } else {
        error = platform::copyFileOrLink(file.copy, temporary);
        if (error.isEmpty())
            setExecutable(temporary, file.executable);
    }
    if (error.isEmpty())
        error = platform::replaceFile(temporary, target);
    if (!error.isEmpty())
        QFile::remove(temporary);
    return error;
}

} // namespace

KeptCopy GitService::keepCopy(const QString& file, const QString& relative,
                              const QString& scratchFolder, const QString& fallbackFolder) {
    KeptCopy kept;
    const QFileInfo info(file);
    const QString name = info.fileName();
    // The trash: a copy made beside the repository moves there under the file's own name.
    // A folder of its own for each copy: two files of one discard may share a name.
    static std::atomic<quint64> copies{0};
    const QString scratch = QDir(scratchFolder)
                                .filePath(QStringLiteral("%1-%2-%3")
                                              .arg(QCoreApplication::applicationPid())
                                              .arg(QDateTime::currentMSecsSinceEpoch())
                                              .arg(++copies));
    QString trashError;
    if (QDir().mkpath(scratch)) {
        const QString copy = QDir(scratch).filePath(name);
        trashError = platform::copyFileOrLink(file, copy);
        if (trashError.isEmpty()) {
            const platform::TrashResult trashed = platform::moveToTrash(copy);
            if (trashed.ok()) {
                kept.location = trashed.location;
                kept.inTrash = true;
            } else {
                trashError = trashed.error;
                QFile::remove(copy);
            }
        }
        QDir().rmdir(scratch);
        QDir().rmdir(scratchFolder);
        if (kept.inTrash)
            return kept;
    } else {
        trashError = QStringLiteral("cannot create ") + scratch;
    }

    // No trash: a dated folder keeps the copy under its path in the repository.
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString folder = QDir(fallbackFolder).filePath(stamp);
    for (int n = 2; QFileInfo::exists(folder); ++n)
        folder = QDir(fallbackFolder).filePath(stamp + QStringLiteral("-%1").arg(n));
    const QString target = QDir(folder).filePath(relative);
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        kept.error = trashError + QStringLiteral("; cannot create ") + QFileInfo(target).path();
        return kept;
    }
    const QString error = platform::copyFileOrLink(file, target);
    if (!error.isEmpty()) {
        kept.error = trashError + QStringLiteral("; ") + error;
        return kept;
    }
    kept.location = QDir::cleanPath(target);
    return kept;
}

DiscardOutcome GitService::discardLines(const QString& repository, const LineChoice& choice,
                                        const QString& fallbackFolder) const {
    DiscardOutcome outcome;
    const detail::PreparedPatch prepared =
        detail::preparePatch(*this, repository, choice, false, PatchDirection::Reverse);
    if (prepared.refusal) {
        outcome.result = *prepared.refusal;
        return outcome;
    }
    const QString file = fullPath(repository, choice.path);
    DiscardedFile discarded;
    discarded.path = choice.path;
    if (present(file)) {
        const KeptCopy kept =
            keepCopy(file, choice.path, scratchFolder(*this, repository), fallbackFolder);
        if (kept.location.isEmpty()) {
            outcome.result = withDetails(textKey::discardCopyFailed,
                                         choice.path + QStringLiteral(": ") + kept.error);
            return outcome;
        }
        discarded.copy = kept.location;
        discarded.inTrash = kept.inTrash;
        discarded.symbolicLink = platform::linkTarget(file).has_value();
        discarded.executable = platform::isExecutableFile(file);
    }
    outcome.result =
        detail::applyPatch(*this, repository, prepared.patch, {QStringLiteral("--reverse")});
    if (!outcome.result.ok())
        return outcome; // git apply changes a file whole or not at all
    discarded.left = stateOf(file);
    outcome.record = DiscardRecord{repository, {discarded}};
    outcome.changedLines = prepared.changedLines;
    return outcome;
}

DiscardOutcome GitService::discardFiles(const QString& repository, const QStringList& paths,
                                        const QString& fallbackFolder) const {
    DiscardOutcome outcome;
    if (paths.isEmpty()) {
        outcome.result = operationFailure(QLatin1String(textKey::noLinesChosen));
        return outcome;
    }
    const QHash<QString, QString> status = statusOf(*this, repository, paths);
    const bool headExists = hasHead(repository);

    // Everything that can be refused is refused before anything changes.
    QList<DiscardedFile> files;
    QStringList fromHead;
    QStringList unstage;
    for (const QString& path : paths) {
        if (detail::isConflictStatus(status.value(path)))
            return {operationFailure(QLatin1String(textKey::resolveConflictsFirst)), {}, 0};
        bool conflicted = false;
        DiscardedFile discarded;
        discarded.path = path;
        discarded.index = indexEntry(*this, repository, path, conflicted);
        if (conflicted)
            return {operationFailure(QLatin1String(textKey::resolveConflictsFirst)), {}, 0};
        if (discarded.index && status.value(path) == QLatin1String(" A"))
            discarded.index->intentToAdd = true;
        const QString type = headExists ? typeInHead(*this, repository, path) : QString();
        if ((discarded.index && discarded.index->mode == QLatin1String("160000")) ||
            type == QLatin1String("commit"))
            return {operationFailure(QLatin1String(textKey::submoduleWholeOnly)), {}, 0};
        const QString file = fullPath(repository, path);
        const QFileInfo info(file);
        if (type == QLatin1String("tree") || (info.isDir() && !info.isSymLink()))
            return {withDetails(textKey::discardFolderRefused, path), {}, 0};
        const bool inHead = type == QLatin1String("blob");
        discarded.indexChanged = inHead || discarded.index.has_value();
        if (inHead)
            fromHead << path;
        else if (discarded.index)
            unstage << path;
        files << discarded;
    }

    // A copy of every file present, before any of them changes.
    const QString scratch = scratchFolder(*this, repository);
    for (DiscardedFile& discarded : files) {
        const QString file = fullPath(repository, discarded.path);
        if (!present(file))
            continue;
        const KeptCopy kept = keepCopy(file, discarded.path, scratch, fallbackFolder);
        if (kept.location.isEmpty())
            return {withDetails(textKey::discardCopyFailed,
                                discarded.path + QStringLiteral(": ") + kept.error),
                    {},
                    0};
        discarded.copy = kept.location;
        discarded.inTrash = kept.inTrash;
        discarded.symbolicLink = platform::linkTarget(file).has_value();
        discarded.executable = platform::isExecutableFile(file);
    }

    // From here on the record is kept whatever fails, so that the undo can still run.
    GitResult result;
    if (!fromHead.isEmpty())
        result = git(repository, QStringList{QStringLiteral("checkout"), QStringLiteral("HEAD"),
                                             QStringLiteral("--")} +
                                     fromHead);
    if (result.ok() && !unstage.isEmpty())
        result =
            git(repository, QStringList{QStringLiteral("update-index"),
                                        QStringLiteral("--force-remove"), QStringLiteral("--")} +
                                unstage);
    if (result.ok()) {
        for (const DiscardedFile& discarded : files) {
            const QString file = fullPath(repository, discarded.path);
            if (!fromHead.contains(discarded.path) && present(file) && !QFile::remove(file)) {
                result = GitResult::failure(1, discarded.path + QStringLiteral(": ") +
                                                   QFile(file).errorString());
                break;
            }
        }
    }
    for (DiscardedFile& discarded : files)
        discarded.left = stateOf(fullPath(repository, discarded.path));
    outcome.result = result;
    outcome.record = DiscardRecord{repository, files};
    return outcome;
}

GitResult GitService::undoDiscard(const DiscardRecord& record) const {
    const QString& repository = record.repository;
    for (const DiscardedFile& file : record.files) {
        if (stateOf(fullPath(repository, file.path)) != file.left)
            return withDetails(textKey::undoFileChanged, file.path);
        if (!file.copy.isEmpty() && !present(file.copy))
            return withDetails(textKey::undoCopyMissing, file.copy);
    }
    for (const DiscardedFile& file : record.files) {
        const QString target = fullPath(repository, file.path);
        if (!file.copy.isEmpty()) {
            const QString error = restoreCopy(file, target);
            if (!error.isEmpty())
                return GitResult::failure(1, file.path + QStringLiteral(": ") + error);
        } else if (present(target) && !QFile::remove(target)) {
            return GitResult::failure(1, file.path + QStringLiteral(": ") +
                                             QFile(target).errorString());
        }
        if (!file.indexChanged)
            continue;
        GitResult result =
            git(repository, {QStringLiteral("update-index"), QStringLiteral("--force-remove"),
                             QStringLiteral("--"), file.path});
        if (result.ok() && file.index && file.index->intentToAdd)
            result = git(repository, {QStringLiteral("add"), QStringLiteral("--intent-to-add"),
                                      QStringLiteral("--"), file.path});
        else if (result.ok() && file.index)
            result =
                git(repository, {QStringLiteral("update-index"), QStringLiteral("--add"),
                                 QStringLiteral("--cacheinfo"),
                                 file.index->mode + u',' + file.index->hash + u',' + file.path});
        if (!result.ok())
            return result;
    }
    return {};
}

} // namespace corvant
