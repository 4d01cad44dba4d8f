/*
 * Puts one content widget in a padded layout and paints a translucent rounded fill behind it.
 */
#include "ui/widgets/SectionBox.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace corvant {

SectionBox::SectionBox(QWidget* content, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(style::spacingM, style::spacingM, style::spacingM, style::spacingM);
    layout->addWidget(content);
    // The fill colour is read at paint time, so a theme change only needs a repaint.
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void SectionBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::colors().surfaceContainerHighest;
    // Only the alpha changes; the colour stays the theme's.
    fill.setAlphaF(0.45f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), style::boxRadius, style::boxRadius);
}

} // namespace corvant
