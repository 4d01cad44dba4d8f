#include "platform/Trash.h"
#include "platform/FilePlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace corvant::platform {

TrashResult moveToTrash(const QString& path) {
    TrashResult result;
    const QString absolute = QFileInfo(path).absoluteFilePath();
#if !defined(Q_OS_WIN) && !defined(Q_OS_DARWIN)
    // Qt 6.4 builds the home trash inside the data folder (XDG_DATA_HOME, ~/.local/share) without
    // creating that folder; when it is missing, the file lands in "files/" under the current
    // folder and the call still reports success. Make sure the folder exists, and take only an
    // absolute place as the trash.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome)) {
        result.error = QStringLiteral("no trash folder: ") + dataHome;
        return result;
    }
#endif
    QFile file(absolute);
    if (!file.moveToTrash()) {
        result.error = file.errorString();
        return result;
    }
    const QString placed = file.fileName();
    if (QFileInfo(placed).isAbsolute() && placed != absolute) {
        result.location = QDir::cleanPath(placed);
        return result;
    }
    // Not a trash: put the file back.
    QFile::rename(placed, absolute);
    result.error = QStringLiteral("no usable trash");
    return result;
}

std::optional<QByteArray> linkTarget(const QString& path) {
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.isSymLink())
        return std::nullopt;
    return QFile::encodeName(info.symLinkTarget());
#else
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t length =
        ::readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    if (length < 0 || length >= buffer.size())
        return std::nullopt;
    buffer.truncate(length);
    return buffer;
#endif
}

QString copyFileOrLink(const QString& source, const QString& target) {
    if (const std::optional<QByteArray> link = linkTarget(source))
        return writeNewFile(target, *link, false).error;
    QFile file(source);
    if (!file.copy(target))
        return file.errorString();
    return {};
}

QString makeSymbolicLink(const QByteArray& target, const QString& path) {
#ifdef Q_OS_WIN
    if (!QFile::link(QFile::decodeName(target), path))
        return QStringLiteral("cannot create the link");
#else
    if (::symlink(target.constData(), QFile::encodeName(path).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    return {};
}

} // namespace corvant::platform
