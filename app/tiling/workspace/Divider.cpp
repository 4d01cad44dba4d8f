/*
 * Implements the resize band between groups or sections as a QAbstractSlider. Keyboard and
 * accessibility actions become ±0.05 steps through onStep. A mouse drag reports absolute ratios
 * through onDrag and then onDragEnd. The slider's own value is set from outside with showRatio, so
 * the callbacks only propose changes and the layout's answer is what gets shown.
 */
#include "tiling/workspace/Divider.h"

#include "ui/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace corvant {

Divider::Divider(QWidget* parent)
    : QAbstractSlider(parent) {
    // The range in percent matches the 0.25–0.75 clamp that a drag applies.
    setRange(25, 75);
    setSingleStep(5);
    setPageStep(5);
    setFocusPolicy(Qt::StrongFocus);
    setAcross(true);
    // Keys and the accessibility actions arrive as slider actions; the controller applies the
    // step and the layout sets the value back.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        double delta = 0;
        switch (action) {
        // Every increase action is one 0.05 step, even SliderToMaximum; every decrease action is
        // one step the other way.
        case SliderSingleStepAdd:
        case SliderPageStepAdd:
        case SliderToMaximum:
            delta = 0.05;
            break;
        case SliderSingleStepSub:
        case SliderPageStepSub:
        case SliderToMinimum:
            delta = -0.05;
            break;
        default:
            // A plain slider move or no action proposes nothing.
            return;
        }
        if (onStep)
            onStep(delta);
    });
}

void Divider::setAcross(bool across) {
    m_across = across;
    // The cursor and the slider orientation follow the band's direction together.
    setOrientation(across ? Qt::Horizontal : Qt::Vertical);
    // A vertical slider counts upwards; the sections count downwards, like the layout.
    setInvertedAppearance(false);
    setInvertedControls(!across);
    setCursor(across ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void Divider::showRatio(double ratio) {
    m_showing = true;
    // The ratio is rounded to whole percent: 0.625 gives 63.
    setValue(static_cast<int>(std::lround(ratio * 100)));
    m_showing = false;
}

void Divider::setColor(const QColor& color) {
    m_color = color;
    update();
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF handle = m_across ? QSizeF(4, 36) : QSizeF(36, 4);
    // The grip is a 4×36 pill centred in the band, turned for a horizontal band.
    QRectF grip(QPointF(0, 0), handle);
    grip.moveCenter(QRectF(rect()).center());
    painter.setPen(Qt::NoPen);
    // An invalid colour, which is the default, falls back to the theme's outline colour.
    painter.setBrush(m_color.isValid() ? m_color : Theme::colors().outline);
    painter.drawRoundedRect(grip, 2, 2);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::colors().primary, 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by one pixel, so the 2-pixel focus pen stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void Divider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_pressRatio = value() / 100.0;
    const QPointF global = event->globalPosition();
    // Global coordinates are used because they do not shift when the layout moves the band itself
    // during the drag.
    m_pressPosition = m_across ? global.x() : global.y();
    setSliderDown(true);
}

void Divider::mouseMoveEvent(QMouseEvent* event) {
    // A zero extent would divide by zero, and a move without a left press is ignored.
    if (!m_dragging || m_dividedExtent <= 0)
        return;
    const QPointF global = event->globalPosition();
    const double moved = (m_across ? global.x() : global.y()) - m_pressPosition;
    // The ratio is measured from the press, not the previous move. With a press at 0.5, a move of
    // 60 and an extent of 600, the ratio becomes 0.6.
    const double ratio = std::clamp(m_pressRatio + moved / m_dividedExtent, 0.25, 0.75);
    if (onDrag)
        onDrag(ratio);
}

void Divider::mouseReleaseEvent(QMouseEvent*) {
    // A release counts only after a left press, so onDragEnd pairs with a drag.
    if (!m_dragging)
        return;
    m_dragging = false;
    setSliderDown(false);
    if (onDragEnd)
        onDragEnd();
}

void Divider::sliderChange(SliderChange change) {
    // Repaints after every value or orientation change so the grip and focus ring stay current.
    QAbstractSlider::sliderChange(change);
    update();
}

} // namespace corvant
