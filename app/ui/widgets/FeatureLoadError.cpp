/*
 * Builds an error page of centred, selectable text with a retry button, and passes each distinct
 * cleaned text to an optional callback. setError cleans the raw text with displayText and reports
 * it at once only while the page is visible; otherwise showEvent reports it on the next show.
 * reportIfNew remembers the last text it reported, so showing again or setting the same text does
 * not report twice.
 */
#include "ui/widgets/FeatureLoadError.h"

#include "git/GitService.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvant {

// Only one leading prefix is removed, e.g. "Exception: fetch failed" becomes "fetch failed", and
// then GitService::redactCredentials processes the rest.
QString FeatureLoadError::displayText(const QString& raw) {
    QString text = raw;
    const QString prefix = QStringLiteral("Exception: ");
    if (text.startsWith(prefix))
        text.remove(0, prefix.size());
    return GitService::redactCredentials(text);
}

FeatureLoadError::FeatureLoadError(const QString& error, std::function<void()> retry,
                                   std::function<void(const QString&)> report, QWidget* parent)
    : QWidget(parent)
    , m_report(std::move(report)) {
    setObjectName(QStringLiteral("feature-load-error"));
    QVBoxLayout* column = ui::centredScrollPage(this, 720).column;
    column->setContentsMargins(style::spacingXl, style::spacingXl, style::spacingXl,
                               style::spacingXl);
    column->setSpacing(style::spacingL);
    m_label = new LocalizedText;
    m_label->setObjectName(QStringLiteral("feature-load-error-text"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setProperty("role", QStringLiteral("error"));
    m_retry = new QPushButton;
    m_retry->setObjectName(QStringLiteral("feature-load-retry"));
    m_retry->setProperty("buttonStyle", QStringLiteral("tonal"));
    // Without a retry action the button still shows, but disabled.
    if (retry)
        connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });
    else
        m_retry->setEnabled(false);
    column->addStretch(1);
    column->addWidget(m_label);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Set here and again on LocaleChange, because this text is localised from a key rather than
    // held by a LocalizedText.
    m_retry->setText(localize(QStringLiteral("retry"), locale()));
    setError(error);
}

void FeatureLoadError::setError(const QString& error) {
    m_text = displayText(error);
    m_label->setSourceText(m_text);
    if (isVisible())
        reportIfNew();
}

void FeatureLoadError::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reportIfNew();
}

void FeatureLoadError::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        m_retry->setText(localize(QStringLiteral("retry"), locale()));
}

void FeatureLoadError::reportIfNew() {
    // m_everReported tells "nothing reported yet" apart from a reported empty text, so an empty
    // first error is still reported once.
    if (!m_report || (m_everReported && m_reported == m_text))
        return;
    m_everReported = true;
    m_reported = m_text;
    m_report(m_text);
}

} // namespace corvant
