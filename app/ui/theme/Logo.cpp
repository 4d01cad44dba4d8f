/*
 * Paints the logo in a 64-unit grid and offers it as a pixmap: paintLogo maps the grid onto the
 * largest square centred in the target, and logoPixmap renders that into a transparent pixmap of
 * device-pixel size.
 */
#include "ui/theme/Logo.h"
#include "ui/theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvant {

void paintLogo(QPainter& painter, const QRectF& target) {
    // Drawn on a 64 × 64 grid and scaled to the target square.
    const qreal side = std::min(target.width(), target.height());
    // Saved and restored, so the caller's painter keeps its transform, pen and brush.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A 100 × 60 target gives side 60: the origin moves to (20, 0) and the scale is 60 / 64 =
    // 0.9375.
    painter.translate(target.center() - QPointF(side / 2, side / 2));
    painter.scale(side / 64, side / 64);

    QLinearGradient tile(0, 0, 64, 64);
    tile.setColorAt(0, QColor::fromRgba(style::logoLight));
    tile.setColorAt(1, QColor::fromRgba(style::logoDeep));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(0, 0, 64, 64), 15, 15);

    const QColor mark = QColor::fromRgba(style::logoMark);
    QPainterPath lines;
    // The trunk and the curve are stroked first; the three dots drawn after them cover their ends.
    lines.moveTo(23, 19);
    lines.lineTo(23, 45);
    lines.moveTo(23, 38);
    lines.cubicTo(23, 28, 41, 32, 41, 22);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(mark, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(lines);

    painter.setPen(Qt::NoPen);
    painter.setBrush(mark);
    for (const QPointF centre : {QPointF(23, 17), QPointF(23, 47), QPointF(41, 19)})
        painter.drawEllipse(centre, 5.5, 5.5);
    painter.restore();
}

QPixmap logoPixmap(int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintLogo(painter, QRectF(0, 0, size, size));
    return pixmap;
}

} // namespace corvant
