/*
 * Turns a file, raw bytes or an already decoded image into a PhotoLoad. It refuses input that is
 * empty, too big on disk, of an unlisted format or too large in pixels, and otherwise keeps one
 * frame scaled down to fit the display limit. fromFile caps how much it reads and hands the bytes
 * to fromBytes, which sniffs the format and reads the pixel size before decoding. fromImage only
 * applies the pixel checks. Every refusal carries a text id and a null image.
 */
#include "tiling/workspace/panes/PhotoLoad.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace corvant {

namespace {

PhotoLoad refused(const char* error) {
    PhotoLoad load;
    load.error = QString::fromLatin1(error);
    return load;
}

// Images already within fitSide on both sides come back unscaled; larger ones shrink keeping their
// shape, so 4000 × 3000 becomes 2048 × 1536.
QImage fitted(const QImage& image) {
    if (image.width() <= PhotoLoad::fitSide && image.height() <= PhotoLoad::fitSide)
        return image;
    return image.scaled(PhotoLoad::fitSide, PhotoLoad::fitSide, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace

QStringList PhotoLoad::extensions() {
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("webp"), QStringLiteral("gif")};
}

// These are format names as QImageReader reports them, hence jpeg without jpg; fromBytes compares
// the lowercased reported format against this list.
QStringList PhotoLoad::formats() {
    return {QStringLiteral("png"), QStringLiteral("jpeg"), QStringLiteral("webp"),
            QStringLiteral("gif")};
}

PhotoLoad PhotoLoad::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused("photoError");
    // The size check comes before any read, so an oversized file is refused without loading it.
    if (file.size() > maxBytes)
        return refused("photoError");
    // Read at most one byte past the limit: a file that grew since the check is still refused.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return refused("photoError");
    return fromBytes(bytes);
}

PhotoLoad PhotoLoad::fromBytes(const QByteArray& bytes) {
    if (bytes.isEmpty() || bytes.size() > maxBytes)
        return refused("photoError");
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The format comes from the bytes themselves, so a renamed or mislabelled file is judged by
    // what it holds.
    const QString format = QString::fromLatin1(reader.format()).toLower();
    if (!formats().contains(format))
        return refused("photoError");
    // The size comes from the image header, so the pixel limit applies before any pixels are
    // allocated.
    const QSize size = reader.size();
    if (!size.isValid())
        return refused("photoError");
    if (size.width() > maxSide || size.height() > maxSide)
        return refused("photoTooLarge");
    // The first frame only (an animated GIF or WebP shows its first picture).
    const QImage frame = reader.read();
    if (frame.isNull())
        return refused("photoError");
    PhotoLoad load;
    load.image = fitted(frame);
    return load;
}

PhotoLoad PhotoLoad::fromImage(const QImage& image) {
    if (image.isNull())
        return refused("photoError");
    if (image.width() > maxSide || image.height() > maxSide)
        return refused("photoTooLarge");
    PhotoLoad load;
    load.image = fitted(image);
    return load;
}

} // namespace corvant
