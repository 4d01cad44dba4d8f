#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

namespace corvant {

// Decodes a wallpaper to fit within 2048 × 2048 pixels. Only a regular file of at most 50 MB
// whose declared size is sane is decoded; anything else gives a null image, which shows nothing.
// Safe to call off the UI thread.
QImage loadWallpaper(const QString& path);

// The part of an image of `imageSize` that covers `target` (centred, aspect kept, cropped).
QRectF coverSource(const QSizeF& imageSize, const QSizeF& target);

} // namespace corvant
