#pragma once

#include <QByteArray>
#include <QString>

namespace corvant::platform {

// Outcome of writeNewFile: `created` tells whether the file now exists because of this call
// (so the caller knows it may delete it); `error` is empty on success.
struct NewFileResult {
    bool created = false;
    QString error;
};

// Creates `path`, which must not exist yet (never follows or replaces anything), with the
// permissions a checked-out file gets (executable when asked; the process umask applies),
// writes all of `bytes` and flushes them to disk.
NewFileResult writeNewFile(const QString& path, const QByteArray& bytes, bool executable);

// Puts `source` in the place of `target` in one step: `target` is replaced whole or not at
// all. Returns an error text, empty on success.
QString replaceFile(const QString& source, const QString& target);

// A fresh name beside `target` for a temporary file: <target>.corvant-<pid>-<µs>.tmp, or only
// the suffix in the same folder when the name would be too long for a file name.
QString temporaryNameFor(const QString& target);

// Replaces the whole content of `target` in one step: writes a new temporary file beside it
// (never following or reusing anything there), flushes it to disk, and renames it over the
// target. On failure the target is as it was and no temporary file is left. Returns an error
// text, empty on success.
QString writeFileReplacing(const QString& target, const QByteArray& bytes);

// Whether the file at `path` (not followed when a link) is executable by its owner. False
// when it does not exist, and always false where files carry no such bit.
bool isExecutableFile(const QString& path);

} // namespace corvant::platform
