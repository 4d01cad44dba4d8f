#include "git/ConflictFile.h"
#include "git/ConflictText.h"
#include "git/GitService.h"
#include "platform/FilePlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvant {

namespace {

// A file-system step failed; reported as "write" before the working tree changed.
struct FileSystemFailure {};

GitResult kindResult(const QString& kind) {
    return GitResult::failure(1, kind);
}

// Which executable bit the written file gets: the requested mode's; without one, that of the
// file being replaced, or when there is none, that of the sides in the index.
bool resultIsExecutable(const ConflictFile& loaded, const QString& target,
                        const std::optional<QString>& mode) {
    if (mode)
        return *mode == QLatin1String("100755");
    if (loaded.workingBytes)
        return platform::isExecutableFile(target);
    const auto executable = [](const std::optional<ConflictVersion>& side) {
        return side && side->mode == QLatin1String("100755");
    };
    return loaded.ours ? executable(loaded.ours) : executable(loaded.theirs);
}

// The resolution keeps one side exactly: whatever looks like a marker in it was there before.
bool isOneSide(const ConflictFile& loaded, const QByteArray& bytes) {
    return (loaded.ours && loaded.ours->bytes == bytes) ||
           (loaded.theirs && loaded.theirs->bytes == bytes);
}

std::optional<QString> sideText(const std::optional<ConflictVersion>& side) {
    return side ? side->text() : std::nullopt;
}

// Removes what a resolution left behind when it did not get to the rename: its temporary
// file, and the folders it created for it (only while they are empty).
class WriteLeftovers {
public:
    WriteLeftovers() = default;
    WriteLeftovers(const WriteLeftovers&) = delete;
    WriteLeftovers& operator=(const WriteLeftovers&) = delete;
    ~WriteLeftovers() {
        if (!m_temporary.isEmpty())
            QFile::remove(m_temporary);
        for (auto it = m_folders.crbegin(); it != m_folders.crend(); ++it)
            QDir().rmdir(*it);
    }

    void addFolder(const QString& path) { m_folders << path; }
    void setTemporary(QString path) { m_temporary = std::move(path); }
    const QString& temporary() const { return m_temporary; }
    // The temporary file has become the target: nothing is left to remove.
    void renamed() {
        m_temporary.clear();
        m_folders.clear();
    }

private:
    QString m_temporary;
    QStringList m_folders;
};

// Creates the missing folders above `file`, outermost first, each noted in `leftovers`.
void createParents(const QString& file, WriteLeftovers& leftovers) {
    QStringList missing;
    QString folder = QFileInfo(file).absolutePath();
    while (!QFileInfo(folder).exists() && !QFileInfo(folder).isSymLink()) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString& path : missing) {
        if (!QDir().mkdir(path))
            throw FileSystemFailure{};
        leftovers.addFolder(path);
    }
}

} // namespace

GitResult GitService::resolveConflict(const QString& repository, const ConflictFile& loaded,
                                      const std::optional<QByteArray>& bytes,
                                      const std::optional<QString>& mode) const {
    bool saved = false;
    WriteLeftovers leftovers;
    try {
        if (bytes && bytes->size() > kConflictByteLimit)
            return kindResult(conflictKind::large);
        if (mode && *mode != QLatin1String("100644") && *mode != QLatin1String("100755"))
            return kindResult(conflictKind::unsupported);
        if (bytes && !isOneSide(loaded, *bytes)) {
            const std::optional<QString> text = conflictText(*bytes);
            if (text && hasConflictMarkers(*text) &&
                !markersComeFromSides(*text, sideText(loaded.ours), sideText(loaded.theirs)))
                return kindResult(conflictKind::markers);
        }

        QString target = conflictFile(repository, loaded.path);
        const ConflictFile current = loadConflict(repository, loaded.path);
        if (current.indexEntries != loaded.indexEntries ||
            !sameConflictBytes(current.workingBytes, loaded.workingBytes))
            return kindResult(conflictKind::stale);

        if (!bytes) {
            if (loaded.workingBytes && !QFile::remove(target) && QFileInfo::exists(target))
                throw FileSystemFailure{};
        } else {
            const bool executable = resultIsExecutable(loaded, target, mode);
            createParents(target, leftovers);
            const QString name = platform::temporaryNameFor(target);
            const platform::NewFileResult written =
                platform::writeNewFile(name, *bytes, executable);
            if (written.created)
                leftovers.setTemporary(name);
            if (!written.error.isEmpty())
                throw FileSystemFailure{};

            // Another program may have written the file meanwhile: look once more, just
            // before the rename.
            target = conflictFile(repository, loaded.path);
            if (!sameConflictBytes(conflictWorkingBytes(target), loaded.workingBytes))
                return kindResult(conflictKind::stale);
            if (!platform::replaceFile(leftovers.temporary(), target).isEmpty())
                throw FileSystemFailure{};
            leftovers.renamed();
        }

        saved = true;
        const GitResult listed =
            git(repository, {QStringLiteral("ls-files"), QStringLiteral("--unmerged"),
                             QStringLiteral("-z"), QStringLiteral("--"), loaded.path});
        if (!listed.ok() || listed.stdOut != loaded.indexEntries)
            return kindResult(conflictKind::savedNotStaged);
        const GitResult added = git(repository, {QStringLiteral("add"), QStringLiteral("--all"),
                                                 QStringLiteral("--"), loaded.path});
        if (!added.ok())
            return kindResult(conflictKind::savedNotStaged);
        if (bytes && mode) {
            const QString chmod = *mode == QLatin1String("100755") ? QStringLiteral("--chmod=+x")
                                                                   : QStringLiteral("--chmod=-x");
            const GitResult changed = git(repository, {QStringLiteral("update-index"), chmod,
                                                       QStringLiteral("--"), loaded.path});
            if (!changed.ok())
                return kindResult(conflictKind::savedNotStaged);
        }
        return GitResult{};
    } catch (const ConflictException& error) {
        return kindResult(saved ? conflictKind::savedNotStaged : error.kind());
    } catch (const FileSystemFailure&) {
        return kindResult(saved ? conflictKind::savedNotStaged : conflictKind::write);
    }
}

} // namespace corvant
