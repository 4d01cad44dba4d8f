#include "tiling/workspace/Wallpaper.h"

#include <QFileInfo>
#include <QImageReader>

namespace corvant {

namespace {

constexpr qint64 maxFileBytes = 50LL * 1024 * 1024;
constexpr int maxDecodedSide = 2048;
// A declared size beyond this is a decompression bomb, not a photo.
constexpr qint64 maxDeclaredPixels = 400LL * 1000 * 1000;

} // namespace

QImage loadWallpaper(const QString& path) {
    const QFileInfo info(path);
    // A FIFO or a device would block the decoder; a folder is not an image.
    if (!info.isFile() || info.size() > maxFileBytes)
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    if (!declared.isValid() ||
        static_cast<qint64>(declared.width()) * declared.height() > maxDeclaredPixels)
        return {};
    if (declared.width() > maxDecodedSide || declared.height() > maxDecodedSide)
        reader.setScaledSize(declared.scaled(maxDecodedSide, maxDecodedSide, Qt::KeepAspectRatio));
    return reader.read();
}

QRectF coverSource(const QSizeF& imageSize, const QSizeF& target) {
    if (imageSize.isEmpty() || target.isEmpty())
        return {};
    const double scale =
        std::max(target.width() / imageSize.width(), target.height() / imageSize.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return QRectF(
        QPointF((imageSize.width() - shown.width()) / 2, (imageSize.height() - shown.height()) / 2),
        shown);
}

} // namespace corvant
