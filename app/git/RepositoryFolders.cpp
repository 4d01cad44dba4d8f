#include "git/RepositoryFolders.h"

#include <QByteArrayView>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <optional>

namespace corvant {

namespace {

constexpr qint64 kGitFileLimit = 4096;

// The git folder a work tree's ".git" names: the folder itself, or the one a "gitdir: " file
// points to. An empty string when there is a ".git" whose target cannot be read.
std::optional<QString> gitFolderIn(const QDir& dir) {
    const QFileInfo dotGit(dir.filePath(QStringLiteral(".git")));
    if (dotGit.isDir())
        return dotGit.absoluteFilePath();
    if (!dotGit.isFile()) // absent, or a pipe that would block the read
        return std::nullopt;
    QFile file(dotGit.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray line = file.read(kGitFileLimit).split('\n').constFirst().trimmed();
    constexpr QByteArrayView prefix("gitdir: ");
    if (!line.startsWith(prefix))
        return QString();
    return QDir::cleanPath(dir.absoluteFilePath(QString::fromUtf8(line.mid(prefix.size()))));
}

bool startsWith(QByteArrayView text, QByteArrayView prefix) {
    return text.size() >= prefix.size() &&
           std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// A reference the narrow starting points stand for: a branch, a remote branch, a tag (not a
// starting point at all) or the stash (left out of the walk).
bool knownReference(QByteArrayView name) {
    return startsWith(name, "refs/heads/") || startsWith(name, "refs/remotes/") ||
           startsWith(name, "refs/tags/") || name == QByteArrayView("refs/stash");
}

const QByteArrayView kTags("refs/tags/");

// The start of the first reference line at or after `from` (peeled lines passed over), or the
// end.
qsizetype referenceAt(QByteArrayView all, qsizetype from) {
    qsizetype at = from;
    if (at > 0 && all[at - 1] != '\n') {
        const qsizetype end = all.indexOf('\n', at);
        at = end < 0 ? all.size() : end + 1;
    }
    while (at < all.size() && all[at] == '^') {
        const qsizetype end = all.indexOf('\n', at);
        at = end < 0 ? all.size() : end + 1;
    }
    return at;
}

bool isTagLine(QByteArrayView all, qsizetype at) {
    const qsizetype space = all.indexOf(' ', at);
    return space >= 0 && startsWith(all.sliced(space + 1), kTags);
}

// In a sorted file, the first reference line after the tags that begin at `first`: found by
// halving, so that tens of thousands of tags are not read one by one.
qsizetype afterTags(QByteArrayView all, qsizetype first) {
    qsizetype low = first;
    qsizetype high = all.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const qsizetype line = referenceAt(all, middle);
        if (line >= all.size() || !isTagLine(all, line))
            high = middle;
        else
            low = middle + 1;
    }
    return referenceAt(all, low);
}

// Every reference in packed-refs is known; false also when the file cannot be read.
bool packedAreKnown(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size == 0)
        return true;
    const uchar* mapped = file.map(0, size);
    QByteArray read;
    if (!mapped) {
        read = file.readAll();
        mapped = reinterpret_cast<const uchar*>(read.constData());
    }
    const QByteArrayView all(reinterpret_cast<const char*>(mapped), size);
    // "# pack-refs with: peeled fully-peeled sorted": the references are in byte order.
    const qsizetype headerEnd = all.startsWith("# ") ? all.indexOf('\n') : 0;
    const bool sorted = headerEnd > 0 && all.first(headerEnd).contains(" sorted");
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype end = all.indexOf('\n', at);
        const qsizetype stop = end < 0 ? all.size() : end;
        const QByteArrayView line = all.sliced(at, stop - at);
        const qsizetype start = at;
        at = stop + 1;
        // Comment and "^<peeled>" lines name no reference.
        if (line.isEmpty() || line.front() == '#' || line.front() == '^')
            continue;
        const qsizetype space = line.indexOf(' ');
        const QByteArrayView name = space < 0 ? QByteArrayView() : line.sliced(space + 1);
        if (!knownReference(name))
            return false;
        if (sorted && startsWith(name, kTags))
            at = afterTags(all, start);
    }
    return true;
}

bool holdsAnything(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (!info.isDir())
        return true;
    return !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                               QDir::System);
}

// A folder with no file anywhere under it: git leaves the folders of packed references behind.
bool emptyTree(const QString& path) {
    QDirIterator files(path, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    return !files.hasNext();
}

// Loose references outside the known places: anything under refs/ but the folders of branches,
// remote branches and tags and the stash's file.
bool looseAreKnown(const QDir& refs) {
    const QFileInfoList entries =
        refs.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const bool known = name == QLatin1String("heads") || name == QLatin1String("remotes") ||
                           name == QLatin1String("tags");
        if (known ? entry.isDir() : name == QLatin1String("stash") && entry.isFile())
            continue;
        if (known || !entry.isDir() || entry.isSymLink() || !emptyTree(entry.filePath()))
            return false;
    }
    return true;
}

} // namespace

std::optional<RepositoryFolders> findRepositoryFolders(const QString& folder) {
    QDir dir(QFileInfo(folder).absoluteFilePath());
    std::optional<QString> gitFolder;
    while (!(gitFolder = gitFolderIn(dir))) {
        if (!dir.cdUp())
            return std::nullopt;
    }
    if (gitFolder->isEmpty())
        return std::nullopt;
    RepositoryFolders found{dir.absolutePath(), *gitFolder, *gitFolder};
    // A linked work tree names the shared folder in "commondir", relative to its own.
    QFile common(QDir(*gitFolder).filePath(QStringLiteral("commondir")));
    if (common.exists()) {
        if (!QFileInfo(common).isFile() || !common.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray line = common.read(kGitFileLimit).split('\n').constFirst().trimmed();
        found.commonDir =
            QDir::cleanPath(QDir(*gitFolder).absoluteFilePath(QString::fromUtf8(line)));
    }
    return found;
}

bool walkStartsAtBranches(const RepositoryFolders& folders) {
    // A linked work tree: the main one's HEAD is a starting point too.
    if (folders.gitDir != folders.commonDir)
        return false;
    const QDir common(folders.commonDir);
    for (const char* other : {"worktrees", "shallow", "info/grafts", "reftable"}) {
        // Other work trees' HEADs; the "grafted" mark git's decoration adds; another store.
        if (holdsAnything(common.filePath(QLatin1String(other))))
            return false;
    }
    const QDir refs(common.filePath(QStringLiteral("refs")));
    return refs.exists() && looseAreKnown(refs) &&
           packedAreKnown(common.filePath(QStringLiteral("packed-refs")));
}

} // namespace corvant
