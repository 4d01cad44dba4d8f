/*
 * Compares two paths by file-system identity through std::filesystem::equivalent.
 */
#include "platform/FileIdentity.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace corvant::platform {

namespace {

std::filesystem::path nativePath(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    // Uses the bytes the file system expects for this name.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

} // namespace

bool sameFileObject(const QString& first, const QString& second) {
    if (first.isEmpty() || second.isEmpty())
        return false;
    std::error_code error;
    const bool same = std::filesystem::equivalent(nativePath(first), nativePath(second), error);
    // Any error, such as a missing path, gives false.
    return !error && same;
}

} // namespace corvant::platform
