#pragma once

#include <QPixmap>
#include <QRectF>

class QPainter;

namespace corvant {

// The product mark: a rounded violet tile with a white branch (a line of commits and a branch
// leaving it). Drawn as vectors, so it is sharp at every size; app/assets/logo.svg is the same
// drawing for places outside the program.
void paintLogo(QPainter& painter, const QRectF& target);
QPixmap logoPixmap(int size, qreal devicePixelRatio = 1);

} // namespace corvant
