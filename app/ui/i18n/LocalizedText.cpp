/*
 * Keeps the unlocalised source and shows localize(source, locale()) as the label's text, redoing
 * it when the source is set or the widget's locale changes. A change of the process-wide language
 * alone does not redraw it.
 */
#include "ui/i18n/LocalizedText.h"

#include "ui/i18n/Localisation.h"

#include <QEvent>

namespace corvant {

LocalizedText::LocalizedText(QWidget* parent)
    : LocalizedText(QString(), parent) {}

LocalizedText::LocalizedText(const QString& text, QWidget* parent)
    : QLabel(parent)
    , m_source(text) {
    setTextFormat(Qt::PlainText);
    render();
}

void LocalizedText::setSourceText(const QString& text) {
    m_source = text;
    render();
}

void LocalizedText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        render();
    QLabel::changeEvent(event);
}

void LocalizedText::render() {
    setText(localize(m_source, locale()));
}

} // namespace corvant
