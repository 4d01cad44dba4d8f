/*
 * Keeps the full text in m_full and derives the shown text from it by eliding to the current
 * width, redone on each resize and font change.
 */
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/Ui.h"

#include <QEvent>

namespace corvant {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // The Ignored horizontal policy lets the layout make the label narrower than its text, which
    // elide() then shortens.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    m_full = text;
    setToolTip(ui::plainToolTip(text));
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4,
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide() {
    QString shown = m_full;
    // Newlines become spaces so the text stays on one line.
    shown.replace(u'\n', u' ');
    const QString elided = fontMetrics().elidedText(shown, Qt::ElideRight, std::max(0, width()));
    if (elided != text())
        setText(elided);
}

} // namespace corvant
