#pragma once

#include <QByteArray>
#include <QString>

namespace corvant::platform {

// Writes `bytes` to `temporaryPath`, checks that every byte was written, flushes it to disk and
// renames it over `targetPath` (an atomic replacement on the same volume). On any failure the
// target is left as it was, the temporary file is removed, and the error text is returned.
// Returns an empty text on success.
QString replaceFileAtomically(const QString& targetPath, const QString& temporaryPath,
                              const QByteArray& bytes);

// Renames `from` over `to`, replacing an existing file. Empty text on success, else the error.
QString renameReplacing(const QString& from, const QString& to);

} // namespace corvant::platform
