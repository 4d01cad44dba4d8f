/*
 * Reads one conflicted file into a ConflictFile. loadConflict first checks the relative path with
 * conflictFile, which rejects unsafe names and any symbolic link or junction along the way. It
 * then lists the index's unmerged entries for the path and reads each stage's blob through git
 * cat-file under the byte cap. Finally it reads the working file with conflictWorkingBytes. Stages
 * 2 and 3 become ours and theirs, and the raw listing is kept as a fingerprint against which a
 * later resolution compares the conflict.
 */
#include "git/ConflictFile.h"
#include "git/GitService.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace corvant {

namespace {

// Empty parts come from "//" or a slash at either end; ".git" is matched in any letter case.
bool isUnsafeComponent(const QString& component) {
    return component.isEmpty() || component == QLatin1String(".") ||
           component == QLatin1String("..") ||
           component.compare(QLatin1String(".git"), Qt::CaseInsensitive) == 0;
}

// Accepts only lower-case hexadecimal digits; empty text fails.
bool isHex(QStringView text) {
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return !text.isEmpty();
}

// One entry of `ls-files --unmerged -z`: "<mode> <hash> <stage>\t<path>".
struct UnmergedEntry {
    QString mode;
    QString hash;
    int stage = 0;
};

// Example: "100644 <hash> 2\tsrc/a.txt" asked for as src/a.txt gives mode 100644 and stage 2; a
// path after the tab that differs from the one asked for throws unsupported.
UnmergedEntry parseEntry(const QString& entry, const QString& path) {
    const qsizetype tab = entry.indexOf(u'\t');
    if (tab < 0 || entry.mid(tab + 1) != path)
        throw ConflictException(conflictKind::unsupported);
    const QStringList fields = entry.left(tab).split(u' ');
    if (fields.size() != 3)
        throw ConflictException(conflictKind::unsupported);
    UnmergedEntry parsed{fields.at(0), fields.at(1), fields.at(2).toInt()};
    if (parsed.mode != QLatin1String("100644") && parsed.mode != QLatin1String("100755"))
        throw ConflictException(conflictKind::unsupported);
    // The one-character check rejects a field such as "02", which toInt would still read as 2.
    if (parsed.stage < 1 || parsed.stage > 3 || fields.at(2).size() != 1)
        throw ConflictException(conflictKind::unsupported);
    if (!isHex(parsed.hash))
        throw ConflictException(conflictKind::read);
    return parsed;
}

} // namespace

QString GitService::conflictFile(const QString& repository, const QString& relative) {
    if (relative.isEmpty() || relative.contains(QChar(0)) || relative.contains(u'\\') ||
        relative.contains(u':'))
        throw ConflictException(conflictKind::unsafe);
    const QStringList components = relative.split(u'/');
    for (const QString& component : components) {
        if (isUnsafeComponent(component))
            throw ConflictException(conflictKind::unsafe);
    }

    // canonicalFilePath resolves links in the repository path itself and is empty when that path
    // does not exist.
    const QString root = QFileInfo(repository).canonicalFilePath();
    if (root.isEmpty())
        throw ConflictException(conflictKind::read);

    QString current = root;
    // Walks from the root one component at a time, so no link or junction inside the repository
    // can redirect the file; each existing folder must be a directory and the last part a regular
    // file.
    for (qsizetype i = 0; i < components.size(); ++i) {
        current += u'/' + components.at(i);
        const QFileInfo info(current);
        if (info.isSymLink() || info.isJunction())
            throw ConflictException(conflictKind::unsupported);
        if (!info.exists())
            break; // the rest is missing too; the file may be absent on disk
        const bool last = i == components.size() - 1;
        if (last ? !info.isFile() : !info.isDir())
            throw ConflictException(conflictKind::unsupported);
    }
    // The result keeps the caller's spelling of `relative` under the canonical root.
    return root + u'/' + relative;
}

std::optional<QByteArray> GitService::conflictWorkingBytes(const QString& file) {
    QFile input(file);
    // A failed open means a missing file only when nothing, not even a dangling link, sits at the
    // path; any other failure is a read error.
    if (!input.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
            return std::nullopt;
        throw ConflictException(conflictKind::read);
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 n = input.read(chunk, sizeof chunk);
        if (n < 0)
            throw ConflictException(conflictKind::read);
        if (n == 0)
            break;
        // Checked before appending, so a file of exactly kConflictByteLimit bytes passes and one
        // byte more throws large.
        if (bytes.size() + n > kConflictByteLimit)
            throw ConflictException(conflictKind::large);
        bytes.append(chunk, n);
    }
    return bytes;
}

ConflictFile GitService::loadConflict(const QString& repository, const QString& relative) const {
    const QString file = conflictFile(repository, relative);

    const GitResult listed =
        git(repository, {QStringLiteral("ls-files"), QStringLiteral("--unmerged"),
                         QStringLiteral("-z"), QStringLiteral("--"), relative});
    // A failed listing is a read error; an empty one means the path is no longer conflicted, hence
    // stale.
    if (!listed.ok())
        throw ConflictException(conflictKind::read);
    if (listed.stdOut.isEmpty())
        throw ConflictException(conflictKind::stale);

    QMap<int, ConflictVersion> versions;
    // Each NUL-separated entry is parsed against the requested path, so an entry for another path
    // throws.
    for (const QString& entry : listed.stdOut.split(QChar(0), Qt::SkipEmptyParts)) {
        const UnmergedEntry parsed = parseEntry(entry, relative);
        GitRunOptions options;
        // rawOutput asks for exact bytes; a blob over the cap comes back marked truncated and is
        // reported as large.
        options.maxOutputBytes = kConflictByteLimit;
        options.rawOutput = true;
        const GitResult blob = git(
            repository, {QStringLiteral("cat-file"), QStringLiteral("blob"), parsed.hash}, options);
        // An empty blob is a valid version (an emptied file), so only a missing byte buffer
        // counts as a failed read.
        if (!blob.ok() || !blob.bytes)
            throw ConflictException(conflictKind::read);
        if (blob.truncated)
            throw ConflictException(conflictKind::large);
        versions.insert(parsed.stage, ConflictVersion(*blob.bytes, parsed.mode));
    }

    ConflictFile loaded;
    loaded.path = relative;
    loaded.indexEntries = listed.stdOut;
    loaded.workingBytes = conflictWorkingBytes(file);
    // Stage 1, the common base, is read but not kept.
    if (versions.contains(2))
        loaded.ours = versions.value(2);
    if (versions.contains(3))
        loaded.theirs = versions.value(3);
    return loaded;
}

} // namespace corvant
