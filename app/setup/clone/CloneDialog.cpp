/*
 * Dialog that collects a repository address and a destination folder, then closes with a
 * CloneRequest. Editing the address or picking a folder clears that field's error and calls
 * renderTarget, which previews the resulting path from GitService::cloneTargetPath. submit()
 * validates both fields together. On success it stores m_request, calls accept(), then calls
 * onClone. done() sets m_closed, which the asynchronous folder-picker callback checks, so a late
 * answer after closing changes nothing.
 */
#include "setup/clone/CloneDialog.h"

#include "git/GitService.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/Pickers.h"
#include "ui/widgets/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvant {

CloneDialog::CloneDialog(Pickers& pickers, const QString& initialUrl, QWidget* parent)
    : KeyboardDialog(QStringLiteral("cloneRepository"), parent)
    , m_pickers(pickers) {
    setObjectName(QStringLiteral("clone-dialog"));
    const QLocale loc = locale();
    const ThemeColors& colors = Theme::colors();

    auto* body = new QWidget;
    body->setFixedWidth(460);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingXs);

    auto* urlLabel = ui::label(QStringLiteral("URL Git"), "strong");
    layout->addWidget(urlLabel);
    // The folder starts empty, so the target line stays hidden even when initialUrl is given.
    m_url = new QLineEdit(initialUrl);
    m_url->setObjectName(QStringLiteral("clone-url"));
    m_url->setPlaceholderText(QStringLiteral("git@example.com:team/project.git"));
    urlLabel->setBuddy(m_url);
    m_url->setAccessibleName(urlLabel->text());
    connect(m_url, &QLineEdit::returnPressed, this, [this] { submit(); });
    // textEdited fires only for user edits, not for setText; this is why setUrl repeats the
    // clearing and refresh itself.
    connect(m_url, &QLineEdit::textEdited, this, [this] {
        setUrlError({});
        renderTarget();
    });
    layout->addWidget(m_url);
    // Holds a translation key, not final text; urlError() returns that key.
    m_urlError = new LocalizedText;
    m_urlError->setObjectName(QStringLiteral("clone-url-error"));
    ui::setRole(m_urlError, "error");
    m_urlError->setWordWrap(true);
    m_urlError->hide();
    layout->addWidget(m_urlError);
    // Without an address at hand: find a public project, whose address then fills the field.
    m_search = new QPushButton(icons::icon(u"search", 18, colors.primary),
                               localize(QStringLiteral("searchPublicProjects"), loc));
    m_search->setObjectName(QStringLiteral("clone-search-projects"));
    // Keeps this button from becoming the dialog's default, so Enter in a field does not open the
    // search.
    m_search->setAutoDefault(false);
    m_search->setCursor(Qt::PointingHandCursor);
    // Shown only once setProjectSearch supplies a callback.
    m_search->hide();
    connect(m_search, &QPushButton::clicked, this, [this] {
        if (m_openSearch)
            m_openSearch();
    });
    layout->addWidget(m_search, 0, Qt::AlignLeft);

    layout->addSpacing(style::spacingM);
    auto* folderLabel = new LocalizedText(QStringLiteral("parentFolder"));
    ui::setRole(folderLabel, "strong");
    layout->addWidget(folderLabel);
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(style::spacingS);
    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("clone-folder"));
    // The folder is typed nowhere; only pickDestination writes into this field.
    m_folder->setReadOnly(true);
    m_folder->setPlaceholderText(localize(QStringLiteral("chooseADestinationFolder"), loc));
    m_folder->setAccessibleName(folderLabel->text());
    m_folder->setAccessibleDescription(m_folder->placeholderText());
    folderLabel->setBuddy(m_folder);
    connect(m_folder, &QLineEdit::returnPressed, this, [this] { submit(); });
    folderRow->addWidget(m_folder, 1);
    m_chooseFolder = new QToolButton;
    m_chooseFolder->setObjectName(QStringLiteral("clone-choose-folder"));
    m_chooseFolder->setProperty("kind", QStringLiteral("icon"));
    m_chooseFolder->setIcon(icons::icon(u"folder_open", 20, colors.primary));
    m_chooseFolder->setIconSize(QSize(20, 20));
    m_chooseFolder->setToolTip(localize(QStringLiteral("chooseFolder"), loc));
    m_chooseFolder->setCursor(Qt::PointingHandCursor);
    connect(m_chooseFolder, &QToolButton::clicked, this, [this] { pickDestination(); });
    folderRow->addWidget(m_chooseFolder);
    layout->addLayout(folderRow);
    m_folderError = new LocalizedText;
    m_folderError->setObjectName(QStringLiteral("clone-folder-error"));
    ui::setRole(m_folderError, "error");
    m_folderError->setWordWrap(true);
    m_folderError->hide();
    layout->addWidget(m_folderError);

    layout->addSpacing(style::spacingXs);
    auto* note = new LocalizedText(QStringLiteral("corvantWillCreateAFolderNamedAfterThe"));
    note->setObjectName(QStringLiteral("clone-note"));
    ui::setRole(note, "muted");
    note->setWordWrap(true);
    layout->addWidget(note);
    m_target = new ElidedLabel;
    m_target->setObjectName(QStringLiteral("clone-target"));
    ui::setRole(m_target, "muted");
    m_target->hide();
    layout->addWidget(m_target);
    setContent(body);

    addButton(QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); });
    QPushButton* clone = addButton(
        QStringLiteral("clone"), ButtonStyle::Filled, [this] { submit(); }, false,
        QStringLiteral("clone-submit"));
    clone->setIcon(icons::icon(u"file_download", 18, colors.onPrimary));
    // With the folder still empty, this only establishes the hidden state of the target line.
    renderTarget();
}

void CloneDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    // Focus is placed on the address after the base class has shown the dialog.
    m_url->setFocus(Qt::OtherFocusReason);
}

// Runs for both accept and reject. m_closed never resets, so later picker answers are always
// ignored.
void CloneDialog::done(int result) {
    m_closed = true;
    KeyboardDialog::done(result);
}

void CloneDialog::setProjectSearch(std::function<void()> open) {
    m_openSearch = std::move(open);
    // An empty function hides the button again.
    m_search->setVisible(static_cast<bool>(m_openSearch));
}

void CloneDialog::setUrl(const QString& url) {
    m_url->setText(url);
    setUrlError({});
    renderTarget();
    // The focus change is deferred to a later event-loop pass. Using m_url as the context drops
    // the call if the field is gone by then.
    QTimer::singleShot(0, m_url, [this] { m_url->setFocus(Qt::OtherFocusReason); });
}

QString CloneDialog::urlError() const {
    return m_urlError->isHidden() ? QString() : m_urlError->sourceText();
}

QString CloneDialog::folderError() const {
    return m_folderError->isHidden() ? QString() : m_folderError->sourceText();
}

// Example: an address of "  " gives an empty result whatever the folder is, because both fields
// are trimmed before the check.
QString CloneDialog::targetPath() const {
    const QString url = m_url->text().trimmed();
    const QString folder = m_folder->text().trimmed();
    if (url.isEmpty() || folder.isEmpty())
        return {};
    return GitService::cloneTargetPath(url, folder);
}

// Takes a translation key; an empty key hides the label. Only non-empty errors are announced,
// using the translated text rather than the key.
void CloneDialog::setUrlError(const QString& key) {
    m_urlError->setSourceText(key);
    m_urlError->setVisible(!key.isEmpty());
    if (!key.isEmpty())
        ui::announce(m_urlError, m_urlError->text());
}

// Takes whatever string is passed in; pickDestination passes a fixed prefix followed by the
// picker's own error message.
void CloneDialog::setFolderError(const QString& text) {
    m_folderError->setSourceText(text);
    m_folderError->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        ui::announce(m_folderError, m_folderError->text());
}

// The preview reads "label: path" and is hidden while either field is empty.
void CloneDialog::renderTarget() {
    const QString target = targetPath();
    m_target->setVisible(!target.isEmpty());
    if (!target.isEmpty())
        m_target->setFullText(localize(QStringLiteral("repositoryFolder"), locale()) +
                              QStringLiteral(": ") + target);
}

// Both errors are set in one pass, so an empty key clears a field's stale error. Example: the
// address is filled and the folder is empty, so only the folder error shows and focus goes to the
// choose-folder button.
void CloneDialog::submit() {
    const QString url = m_url->text().trimmed();
    const QString folder = m_folder->text().trimmed();
    setUrlError(url.isEmpty() ? QStringLiteral("enterTheRepositoryHTTPSOrSSHURL") : QString());
    setFolderError(folder.isEmpty() ? QStringLiteral("chooseAFolderToCloneTheProjectInto")
                                    : QString());
    // The focus moves once the key that submitted is handled: moved at once, the Enter that a
    // field passes on would reach, and press, the control focused here.
    if (url.isEmpty() || folder.isEmpty()) {
        // The address is checked first. When the folder is missing, focus goes to the button,
        // because the folder field itself is read-only.
        QWidget* next = url.isEmpty() ? static_cast<QWidget*>(m_url) : m_chooseFolder;
        QTimer::singleShot(0, next, [next] { next->setFocus(Qt::OtherFocusReason); });
        return;
    }
    // Stored before accept(), so request() is already set for handlers of accepted(). onClone then
    // runs after the dialog has closed.
    m_request = CloneRequest{url, folder};
    accept();
    if (onClone)
        onClone(*m_request);
}

void CloneDialog::pickDestination() {
    // The picker answers later; the QPointer detects a deleted dialog and m_closed detects a
    // closed one.
    QPointer<CloneDialog> self(this);
    m_pickers.chooseFolder(this, localize(QStringLiteral("chooseFolder"), locale()), std::nullopt,
                           [self](PickResult picked) {
                               if (!self || self->m_closed)
                                   return;
                               // An error takes precedence over any path. A missing path means the
                               // pick was cancelled and the field is left as it was.
                               if (!picked.error.isEmpty()) {
                                   self->setFolderError(
                                       QStringLiteral("Не удалось выбрать папку: ") + picked.error);
                                   return;
                               }
                               if (!picked.path)
                                   return;
                               self->m_folder->setText(*picked.path);
                               self->setFolderError({});
                               self->renderTarget();
                               // Focus returns to the button that opened the picker.
                               self->m_chooseFolder->setFocus(Qt::OtherFocusReason);
                           });
}

} // namespace corvant
