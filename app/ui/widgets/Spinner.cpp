/*
 * Draws a 270° arc and advances it 6° on every 16 ms timer tick; the timer starts on show and is
 * killed on hide, so a hidden spinner neither ticks nor repaints.
 */
#include "ui/widgets/Spinner.h"

#include <QPainter>
#include <QTimerEvent>

namespace corvant {

Spinner::Spinner(int size, QColor color, QWidget* parent)
    : QWidget(parent)
    , m_color(color) {
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("progress"));
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroke width is an eighth of the width, at least 2: a 24-pixel spinner gets 3, and the ring
    // is inset by 3 so the stroke stays inside.
    const qreal pen = std::max(2.0, width() / 8.0);
    painter.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Qt angles are in 1/16 degree, counter-clockwise; turn clockwise.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent*) {
    if (!m_timer)
        m_timer = startTimer(16);
}

void Spinner::hideEvent(QHideEvent*) {
    if (m_timer)
        killTimer(m_timer);
    m_timer = 0;
}

void Spinner::timerEvent(QTimerEvent* event) {
    // Timers other than the spinner's own are ignored.
    if (event->timerId() != m_timer)
        return;
    // 60 ticks make a full turn, about one second at 16 ms each.
    m_angle = (m_angle + 6) % 360;
    update();
}

} // namespace corvant
