#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvant::platform {

// Outcome of moveToTrash: where the file went inside the trash, or why it could not go there.
struct TrashResult {
    QString location; // absolute; empty on failure
    QString error;
    bool ok() const { return !location.isEmpty(); }
};

// Moves a file (or a symbolic link, not what it points to) into the desktop's trash: the
// freedesktop trash on Linux, the Recycle Bin on Windows, the Finder's trash on macOS. Fails
// where the system has none or it cannot be used; the file is then where it was.
TrashResult moveToTrash(const QString& path);

// Keeps what `source` holds in a new regular file `target`: a file's bytes and permissions, or a
// symbolic link's target (the bytes git records for a link). Returns an error text, empty on
// success.
QString copyFileOrLink(const QString& source, const QString& target);

// Makes a symbolic link at `path` that leads to `target` (bytes as stored). Returns an error
// text, empty on success.
QString makeSymbolicLink(const QByteArray& target, const QString& path);

// The target of the symbolic link at `path` exactly as stored; nothing when it is no link.
std::optional<QByteArray> linkTarget(const QString& path);

} // namespace corvant::platform
