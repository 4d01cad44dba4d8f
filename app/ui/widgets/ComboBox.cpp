/*
 * Lets QComboBox paint the styled box first, then draws a chevron on top with an antialiased,
 * round-capped pen in theme colours, greyed out when the box is disabled.
 */
#include "ui/widgets/ComboBox.h"

#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace corvant {

void ComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    // A chevron centred in the 24-pixel drop-down area at the right edge.
    const qreal centreX = width() - 12 - 4;
    const qreal centreY = height() / 2.0;
    QPainterPath chevron;
    chevron.moveTo(centreX - 4.5, centreY - 2.25);
    chevron.lineTo(centreX, centreY + 2.25);
    chevron.lineTo(centreX + 4.5, centreY - 2.25);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& colors = Theme::colors();
    QColor disabled = colors.onSurface;
    disabled.setAlphaF(0.38);
    painter.setPen(QPen(isEnabled() ? colors.onSurfaceVariant : disabled, 1.75, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
}

} // namespace corvant
