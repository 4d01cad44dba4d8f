#pragma once

#include <QString>
#include <QStringList>

namespace corvant::RecentRepositories {

inline constexpr int maxEntries = 8;

// Absolute form with "." and ".." resolved, in the platform's path syntax; a trailing separator
// is removed unless the path is a root.
QString normalize(const QString& path);

// Identity of a repository path: the normalised path, compared without regard to letter case on
// platforms whose file systems do so (Windows, macOS) and exactly elsewhere.
QString key(const QString& path);

// Normalised entries, first of each key kept, blank entries skipped, at most maxEntries.
QStringList unique(const QStringList& paths);

// The list with `path` moved to the front.
QStringList remember(const QString& path, const QStringList& current);

// The list without any entry whose key equals key(path).
QStringList remove(const QString& path, const QStringList& current);

// The name a repository is shown by: the last segment of its path ('/' or '\\'), else the path.
QString displayName(const QString& path);

} // namespace corvant::RecentRepositories
