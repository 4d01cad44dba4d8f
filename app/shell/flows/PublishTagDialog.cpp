/*
 * Builds the push-tag dialog from two labelled combo boxes (tags, then remotes), an explanatory
 * note, and Cancel and Push buttons. Push copies both current texts before accept() and passes
 * them to onPush. Push is disabled when either list is empty.
 */
#include "shell/flows/PublishTagDialog.h"

#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/Ui.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Adds a muted caption and a combo box filled with the items to the layout, and makes the caption
// the combo's buddy so the caption's mnemonic focuses the combo. Returns the combo so the caller
// can read it later.
QComboBox* labelledChoice(QVBoxLayout* layout, const QString& label, const QString& objectName,
                          const QStringList& items) {
    auto* caption = new LocalizedText(label);
    ui::setRole(caption, "muted");
    layout->addWidget(caption);
    auto* combo = new ComboBox;
    combo->setObjectName(objectName);
    combo->addItems(items); // items are plain text
    caption->setBuddy(combo);
    layout->addWidget(combo);
    return combo;
}

} // namespace

PublishTagDialog::PublishTagDialog(const QStringList& tags, const QStringList& remotes,
                                   QWidget* parent)
    : KeyboardDialog(QStringLiteral("pushTag"), parent) {
    setObjectName(QStringLiteral("publish-tag-dialog"));

    auto* body = new QWidget;
    body->setFixedWidth(380);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);
    m_tags =
        labelledChoice(layout, QStringLiteral("releaseTag"), QStringLiteral("publish-tag"), tags);
    layout->addSpacing(style::spacingXs);
    m_remotes =
        labelledChoice(layout, QStringLiteral("Remote"), QStringLiteral("publish-remote"), remotes);
    // Prefers "origin" wherever it is in the list, else the first remote; for remotes {"upstream",
    // "origin"} the index is 1.
    const qsizetype origin = remotes.indexOf(QStringLiteral("origin"));
    m_remotes->setCurrentIndex(origin >= 0 ? int(origin) : 0);
    layout->addSpacing(style::spacingXs);
    auto* note = new LocalizedText(QStringLiteral("theTagWillBePushedToTheRemote"));
    note->setWordWrap(true);
    ui::setRole(note, "muted");
    layout->addWidget(note);
    setContent(body);

    addButton(QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); });
    // Pushing needs at least one tag and one remote. The flag goes both to addButton and to
    // setEnabled.
    const bool canPush = !tags.isEmpty() && !remotes.isEmpty();
    QPushButton* push = addButton(
        QStringLiteral("push"), ButtonStyle::Text,
        [this] {
            // Both values are read before accept(), so onPush gets the choice as it was when the
            // button was pressed.
            const QString tag = selectedTag();
            const QString remote = selectedRemote();
            accept();
            if (onPush)
                onPush(tag, remote);
        },
        canPush);
    push->setEnabled(canPush);
}

// Items are added as plain names, so the shown text is the tag name itself; it is empty when the
// combo has no items.
QString PublishTagDialog::selectedTag() const {
    return m_tags->currentText();
}

QString PublishTagDialog::selectedRemote() const {
    return m_remotes->currentText();
}

} // namespace corvant
