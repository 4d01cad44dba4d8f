/*
 * Pure helpers for the recent-repositories list. Paths are normalised to absolute native form and
 * compared by a key that folds case where the platform's paths do. The list is kept unique, front
 * first, with at most maxEntries entries.
 */
#include "shell/state/RecentRepositories.h"

#include "platform/ProcessPlatform.h"

#include <QDir>
#include <QSet>

namespace corvant::RecentRepositories {

QString normalize(const QString& path) {
    // Relative paths resolve against the process's current folder at the time of the call.
    const QString absolute = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
    // cleanPath drops trailing separators except on roots ("/", "C:/").
    return QDir::toNativeSeparators(absolute);
}

QString key(const QString& path) {
    const QString normalised = normalize(path);
    return platform::caseInsensitivePaths() ? normalised.toLower() : normalised;
}

QStringList unique(const QStringList& paths) {
    QStringList result;
    QSet<QString> seen;
    for (const QString& path : paths) {
        // Stopping at maxEntries drops the tail: remembering a new path on a full list of eight
        // drops the last entry.
        if (result.size() >= maxEntries)
            break;
        if (path.trimmed().isEmpty())
            continue;
        const QString k = key(path);
        if (seen.contains(k))
            continue;
        seen.insert(k);
        result << normalize(path);
    }
    return result;
}

QStringList remember(const QString& path, const QStringList& current) {
    return unique(QStringList{path} + current);
}

QStringList remove(const QString& path, const QStringList& current) {
    const QString k = key(path);
    QStringList result;
    for (const QString& entry : current) {
        // Entries are matched by key but kept in their stored spelling.
        if (key(entry) != k)
            result << entry;
    }
    return result;
}

QString displayName(const QString& path) {
    QString unified = path;
    unified.replace(u'\\', u'/');
    const QStringList parts = unified.split(u'/', Qt::SkipEmptyParts);
    // A root such as "/" has no segments and is shown as given.
    return parts.isEmpty() ? path : parts.last();
}

} // namespace corvant::RecentRepositories
