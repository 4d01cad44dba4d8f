/*
 * Replaces a file's content by writing a temporary file, syncing it to disk and renaming it over
 * the target. The rename comes last, so the target changes only after the new bytes are durable.
 * Any earlier failure removes the temporary file.
 */
#include "platform/AtomicFile.h"

#include <QFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace corvant::platform {

namespace {

bool syncToDisk(QFile& file) {
    // Qt's own buffer must reach the descriptor first, or the sync would miss bytes still held in
    // the QFile.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return ::_commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

QString renameReplacing(const QString& from, const QString& to) {
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    if (error)
        return QString::fromStdString(error.message());
    return {};
}

QString replaceFileAtomically(const QString& targetPath, const QString& temporaryPath,
                              const QByteArray& bytes) {
    QFile file(temporaryPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    const qint64 written = file.write(bytes);
    // Sync runs only after a full write.
    const bool complete = written == bytes.size() && syncToDisk(file);
    QString error = complete ? QString() : file.errorString();
    file.close();
    // Closing can still report an error even when writing and syncing succeeded.
    if (complete && file.error() != QFileDevice::NoError)
        error = file.errorString();
    if (error.isEmpty() && !complete)
        error = QStringLiteral("short write");
    if (error.isEmpty())
        error = renameReplacing(temporaryPath, targetPath);
    // The target is untouched here.
    if (!error.isEmpty())
        QFile::remove(temporaryPath);
    return error;
}

} // namespace corvant::platform
