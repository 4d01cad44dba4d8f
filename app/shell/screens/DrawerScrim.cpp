/*
 * Dims whatever lies beneath with a translucent black wash and starts out hidden. A mouse press or
 * Escape calls onDismiss when it is set.
 */
#include "shell/screens/DrawerScrim.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace corvant {

DrawerScrim::DrawerScrim(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("drawer-scrim"));
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void DrawerScrim::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 82)); // 32 % black, as a modal scrim
}

void DrawerScrim::mousePressEvent(QMouseEvent* event) {
    // The press is accepted even with no handler set, so it never passes through to the widgets
    // beneath.
    event->accept();
    if (onDismiss)
        onDismiss();
}

void DrawerScrim::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && onDismiss) {
        onDismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace corvant
