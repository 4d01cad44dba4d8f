/*
 * Keeps Fusion's drawing except in three places: the check box indicator has a fixed size, push
 * and tool buttons get no focus rectangle, and check boxes are painted by hand in the colours that
 * Theme::colors() holds at the moment of each paint.
 */
#include "ui/theme/AppStyle.h"

#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

namespace corvant {

AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                          const QWidget* widget) const {
    // Both indicator sides are 18 pixels, the square that the hand-drawn check box below is fitted
    // into.
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
        return 18;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                             QPainter* painter, const QWidget* widget) const {
    // Push and tool buttons show focus with the style sheet's ring; a dotted rectangle inside it
    // would mark the focus twice. Check boxes keep theirs.
    if (element == PE_FrameFocusRect &&
        (qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget)))
        return;
    // Every primitive except the check box indicator falls through to Fusion.
    if (element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const ThemeColors& colors = Theme::colors();
    const bool enabled = option->state & State_Enabled;
    const bool on = option->state & State_On;
    const bool partial = option->state & State_NoChange;
    const bool focused = option->state & State_HasFocus;
    // The frame turns primary when the box is checked, partly checked or focused; a disabled box
    // overrides all of these with onSurface at 38 % alpha for frame and fill, and its mark takes
    // the page colour.
    QColor frame = on || partial || focused ? colors.primary : colors.onSurfaceVariant;
    QColor fill = colors.primary;
    QColor mark = colors.onPrimary;
    if (!enabled) {
        frame = colors.onSurface;
        frame.setAlphaF(0.38f);
        fill = frame;
        mark = colors.page;
    }
    // The largest square centred in the option rectangle: a 20 × 18 rectangle gives side 18,
    // shifted 1 pixel right.
    const qreal side = std::min(option->rect.width(), option->rect.height());
    const QRectF box(option->rect.x() + (option->rect.width() - side) / 2.0,
                     option->rect.y() + (option->rect.height() - side) / 2.0, side, side);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Checked and partial boxes are filled and stroked with a line side / 9 wide (2 for side 18);
    // partial draws a dash with 28 % margins, checked a two-segment tick.
    if (on || partial) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
        painter->setPen(QPen(mark, side / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        QPainterPath path;
        if (partial) {
            path.moveTo(box.left() + side * 0.28, box.center().y());
            path.lineTo(box.right() - side * 0.28, box.center().y());
        } else {
            path.moveTo(box.left() + side * 0.26, box.top() + side * 0.52);
            path.lineTo(box.left() + side * 0.43, box.top() + side * 0.68);
            path.lineTo(box.left() + side * 0.75, box.top() + side * 0.34);
        }
        painter->drawPath(path);
    } else {
        // An unchecked box is only an outline, inset 2 so that the 2-pixel stroke stays inside the
        // square.
        painter->setPen(QPen(frame, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box.adjusted(2, 2, -2, -2), 3, 3);
    }
    painter->restore();
}

} // namespace corvant
