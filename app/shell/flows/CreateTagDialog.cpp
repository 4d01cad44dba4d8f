/*
 * A dialog that asks for a tag name and an optional description and hands both to onCreate on
 * submit, from the button or from Enter in the name field. The name is required: an empty one
 * shows an inline error and keeps the dialog open. Labels are LocalizedText, while the description
 * placeholder is set directly and is localised again on every locale change.
 */
#include "shell/flows/CreateTagDialog.h"

#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace corvant {

CreateTagDialog::CreateTagDialog(const QString& currentBranch, QWidget* parent)
    : KeyboardDialog(QStringLiteral("newVersionTag"), parent) {
    setObjectName(QStringLiteral("create-tag-dialog"));

    auto* body = new QWidget;
    body->setFixedWidth(420);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);

    auto* nameLabel = new LocalizedText(QStringLiteral("tagName"));
    ui::setRole(nameLabel, "muted");
    layout->addWidget(nameLabel);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("tag-name"));
    m_name->setPlaceholderText(QStringLiteral("v1.0.0"));
    nameLabel->setBuddy(m_name);
    layout->addWidget(m_name);
    m_error = new LocalizedText;
    m_error->setObjectName(QStringLiteral("tag-name-error"));
    ui::setRole(m_error, "error");
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    connect(m_name, &QLineEdit::returnPressed, this, [this] { submit(); });

    layout->addSpacing(style::spacingXs);
    auto* descriptionLabel = new LocalizedText(QStringLiteral("releaseDescription"));
    ui::setRole(descriptionLabel, "muted");
    layout->addWidget(descriptionLabel);
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("tag-description"));
    m_description->setProperty("field", true);
    // Tab moves the focus instead of inserting a tab character, so the keyboard can leave the
    // field.
    m_description->setTabChangesFocus(true);
    // Two lines at least, four at most; longer text scrolls.
    const int line = QFontMetrics(m_description->font()).lineSpacing();
    const int frame = 2 * (m_description->frameWidth() + style::spacingS);
    // Example: with a line spacing of 16 and frame equal to f, the field is at least 32 + f and at
    // most 64 + f pixels high.
    m_description->setMinimumHeight(2 * line + frame);
    m_description->setMaximumHeight(4 * line + frame);
    descriptionLabel->setBuddy(m_description);
    layout->addWidget(m_description);

    auto* note = new LocalizedText(QStringLiteral("Тег будет создан на текущем коммите (") +
                                   currentBranch + QStringLiteral(")."));
    note->setObjectName(QStringLiteral("tag-note"));
    note->setWordWrap(true);
    ui::setRole(note, "muted");
    layout->addWidget(note);
    setContent(body);

    addButton(QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); });
    addButton(
        QStringLiteral("createTag"), ButtonStyle::Text, [this] { submit(); }, true);
    retranslatePlaceholder();
}

void CreateTagDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    // The focus is set after the base handler, so typing starts in the name field every time the
    // dialog shows.
    m_name->setFocus(Qt::OtherFocusReason);
}

void CreateTagDialog::changeEvent(QEvent* event) {
    KeyboardDialog::changeEvent(event);
    // The placeholder is plain text from localize, not a LocalizedText, so it must be set again
    // when the locale changes.
    if (event->type() == QEvent::LocaleChange)
        retranslatePlaceholder();
}

void CreateTagDialog::retranslatePlaceholder() {
    m_description->setPlaceholderText(
        localize(QStringLiteral("whatChangedInThisVersion"), locale()));
}

void CreateTagDialog::submit() {
    const QString name = m_name->text().trimmed();
    // The name is trimmed first, so a name of only spaces counts as empty and shows the error
    // instead of closing.
    if (name.isEmpty()) {
        m_error->setSourceText(QStringLiteral("enterAVersionForExampleV100"));
        m_error->show();
        return;
    }
    const QString description = m_description->toPlainText().trimmed();
    // accept() comes first, so the dialog has already finished when onCreate runs. Without a
    // handler, submitting simply closes the dialog.
    accept();
    if (onCreate)
        onCreate(name, description.isEmpty() ? name : description);
}

} // namespace corvant
