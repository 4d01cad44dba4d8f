/*
 * Lays child widgets out left to right and starts a new row when the next one would pass the
 * width. place() both measures the height for heightForWidth and, on resize, moves the widgets, in
 * the order add() received them.
 */
#include "ui/widgets/FlowBox.h"

#include <algorithm>

namespace corvant {

namespace {

constexpr int kSpacing = 8;

} // namespace

FlowBox::FlowBox(QWidget* parent)
    : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FlowBox::add(QWidget* widget) {
    widget->setParent(this);
    m_widgets << widget;
    updateGeometry();
}

QSize FlowBox::sizeHint() const {
    int width = 0;
    for (const QWidget* widget : m_widgets)
        width += widget->sizeHint().width() + (width > 0 ? kSpacing : 0);
    // The preferred width is all widgets in one row, capped at 400, with the height that width
    // then needs.
    width = std::min(width, 400);
    return {width, heightForWidth(width)};
}

void FlowBox::setKeepsWidgetsWhole(bool whole) {
    m_whole = whole;
    updateGeometry();
}

QSize FlowBox::minimumSizeHint() const {
    if (!m_whole)
        return QWidget::minimumSizeHint();
    int width = 0;
    for (const QWidget* widget : m_widgets)
        width = std::max(width, widget->sizeHint().width());
    return {width, heightForWidth(width)};
}

void FlowBox::resizeEvent(QResizeEvent*) {
    place(width(), true);
}

int FlowBox::place(int width, bool apply) const {
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QWidget* widget : m_widgets) {
        // Only explicitly hidden widgets are skipped; one not yet shown still takes its place.
        if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue;
        // A widget wider than the box is cut to the box width: at width 100, a 150-wide chip gets
        // 100, at x 0 of its own row.
        const QSize size = widget->sizeHint().boundedTo(QSize(std::max(width, 1), 1000));
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + kSpacing;
            rowHeight = 0;
        }
        if (apply)
            widget->setGeometry(x, y, size.width(), size.height());
        x += size.width() + kSpacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight;
}

} // namespace corvant
