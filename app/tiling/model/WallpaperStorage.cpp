/*
 * Names, finds and deletes the timestamped wallpaper copies kept in a folder. copyName produces
 * "wallpaper-" followed by a decimal count, which isWallpaperCopyName accepts when the count is
 * not negative. cleanOldWallpapers uses that test to pick which entries to delete.
 */
#include "tiling/model/WallpaperStorage.h"

#include "platform/FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvant::wallpaper_storage {

namespace {

const QString prefix = QStringLiteral("wallpaper-");

} // namespace

bool isWallpaperCopyName(const QString& fileName) {
    // "wallpaper-" with nothing after it is rejected, so at least one digit is needed.
    if (!fileName.startsWith(prefix) || fileName.size() == prefix.size())
        return false;
    for (qsizetype i = prefix.size(); i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        // Only ASCII digits pass. "wallpaper-123" matches, while "wallpaper-12a" and
        // "wallpaper-1.jpg" do not.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString copyName(qint64 microsecondsSinceEpoch) {
    return prefix + QString::number(microsecondsSinceEpoch);
}

std::optional<QString> cleanOldWallpapers(const QString& folder,
                                          const std::optional<QString>& keep) {
    const QDir dir(folder);
    if (!dir.exists())
        return QStringLiteral("The folder %1 does not exist.")
            .arg(QDir::toNativeSeparators(folder));
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!isWallpaperCopyName(entry.fileName()))
            continue;
        // Links and junctions are skipped before the isFile test, because isFile follows a link to
        // its target.
        if (entry.isSymLink() || entry.isJunction() || !entry.isFile())
            continue;
        const QString path = entry.absoluteFilePath();
        if (keep && platform::sameFileObject(path, *keep))
            continue;
        QFile file(path);
        // The first failed delete stops the loop. Files deleted before it stay deleted.
        if (!file.remove())
            return QStringLiteral("Could not delete %1: %2")
                .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return std::nullopt;
}

} // namespace corvant::wallpaper_storage
