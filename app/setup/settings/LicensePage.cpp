/*
 * Shows a read-only, selectable plain-text page of licences: the running Qt version with its
 * licence line first, then each entry from licenses::entries() as its package name and text,
 * separated by blank lines.
 */
#include "setup/settings/LicensePage.h"

#include "setup/onboarding/ThirdPartyLicenses.h"
#include "ui/i18n/Localisation.h"

#include <QTextEdit>

namespace corvant {

LicensePage::LicensePage(const QLocale& locale, QWidget* parent)
    : KeyboardDialog(QString(), parent) {
    setObjectName(QStringLiteral("license-page"));
    setLocale(locale);
    const QString title = localize(QStringLiteral("componentLicenses"), locale);
    setPlainTitle(title);
    // The toolkit itself, then the components registered at start-up.
    QString text = QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) +
                   QStringLiteral("\n\nGNU Lesser General Public License v3 — "
                                  "https://www.qt.io/licensing/\n\n\n");
    for (const LicenseEntry& entry : licenses::entries())
        text += entry.package + QStringLiteral("\n\n") + entry.text + QStringLiteral("\n\n\n");
    auto* view = new QTextEdit;
    view->setObjectName(QStringLiteral("license-text"));
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    // Trimmed to drop the final separator; plain text with rich text off keeps any markup in
    // licence texts literal.
    view->setPlainText(text.trimmed());
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setAccessibleName(title);
    // Fixed width with a minimum height, so long licence lines wrap inside the view.
    view->setFixedWidth(640);
    view->setMinimumHeight(360);
    setContent(view);
    addCloseButton();
}

} // namespace corvant
