#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace corvant {

// A photo for a photo window, checked and decoded: the first frame, fitted within 2048 × 2048
// (never enlarged). `error` is a text id of the panes ("photoError", "photoTooLarge") when the
// image was refused; the image is then null.
struct PhotoLoad {
    static constexpr qint64 maxBytes = 20 * 1024 * 1024;
    // Larger images are refused before decoding, so a small file cannot ask for gigabytes.
    static constexpr int maxSide = 16000;
    static constexpr int fitSide = 2048;

    QImage image;
    QString error;
    bool ok() const { return error.isEmpty(); }

    // The extensions the picker offers, and the formats accepted whatever the name says.
    static QStringList extensions();
    static QStringList formats();

    static PhotoLoad fromFile(const QString& path);
    static PhotoLoad fromBytes(const QByteArray& bytes);
    // A pasted image: only fitted and checked for size.
    static PhotoLoad fromImage(const QImage& image);
};

} // namespace corvant
