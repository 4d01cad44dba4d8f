/*
 * Builds and runs the repository-creation dialog: a form for the folder, initial branch, README,
 * licence with its holder, .gitignore template and first commit, plus a read-only preview of the
 * starter files. Every change that affects layout goes through render(), which works out from the
 * current choices and m_busy which rows show and which controls are enabled. create() and
 * preview() check the input, build the files through RepositoryTemplates and lock the dialog;
 * create() then hands off to the onCreate callback, whose answer either accepts the dialog or
 * unlocks it with a message, and preview() opens a child dialog whose closing unlocks it.
 * m_closed, set in done(), makes late callbacks and repeated clicks do nothing.
 */
#include "setup/init/InitRepositoryDialog.h"

#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/DialogScroll.h"
#include "ui/widgets/Pickers.h"
#include "ui/widgets/Ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Makes a strong-styled caption and sets it as the field's buddy, so its mnemonic moves focus to
// the field; the field's accessible name is the caption's text as it stands at this moment.
QLabel* fieldLabel(const QString& key, QWidget* field) {
    auto* label = new LocalizedText(key);
    ui::setRole(label, "strong");
    label->setBuddy(field);
    field->setAccessibleName(label->text());
    return label;
}

// A check box with its explanation under it, which is also its accessible description.
QWidget* withNote(QCheckBox* box, const QString& noteKey) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(box);
    auto* note = new LocalizedText(noteKey);
    ui::setRole(note, "muted");
    note->setWordWrap(true);
    note->setContentsMargins(26, 0, 0, 0);
    box->setAccessibleDescription(note->text());
    layout->addWidget(note);
    return holder;
}

} // namespace

InitRepositoryDialog::InitRepositoryDialog(Pickers& pickers, Create onCreate, QWidget* parent)
    : KeyboardDialog(QStringLiteral("createRepository"), parent)
    , m_pickers(pickers)
    , m_onCreate(std::move(onCreate)) {
    setObjectName(QStringLiteral("init-dialog"));
    const QLocale loc = locale();
    const ThemeColors& colors = Theme::colors();
    // While m_busy is set, meaning a create request or a preview is outstanding, the guarded ways
    // of closing are refused.
    setCloseGuard([this] { return !m_busy; });

    auto* body = new QWidget;
    body->setFixedWidth(520);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingXs);

    auto* explanation = new LocalizedText(QStringLiteral("initExplanation"));
    explanation->setWordWrap(true);
    ui::setRole(explanation, "muted");
    layout->addWidget(explanation);
    layout->addSpacing(style::spacingS);

    m_folder = new QLineEdit;
    m_folder->setObjectName(QStringLiteral("init-folder"));
    layout->addWidget(fieldLabel(QStringLiteral("repositoryFolder"), m_folder));
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(style::spacingS);
    folderRow->addWidget(m_folder, 1);
    m_chooseFolder = new QToolButton;
    m_chooseFolder->setObjectName(QStringLiteral("init-choose-folder"));
    m_chooseFolder->setProperty("kind", QStringLiteral("icon"));
    m_chooseFolder->setIcon(icons::icon(u"folder_open", 20, colors.primary));
    m_chooseFolder->setIconSize(QSize(20, 20));
    m_chooseFolder->setToolTip(localize(QStringLiteral("chooseFolder"), loc));
    m_chooseFolder->setCursor(Qt::PointingHandCursor);
    connect(m_chooseFolder, &QToolButton::clicked, this, [this] { chooseFolder(); });
    folderRow->addWidget(m_chooseFolder);
    layout->addLayout(folderRow);
    // Return in the folder, branch or holder field submits the form the same way the Create button
    // does.
    connect(m_folder, &QLineEdit::returnPressed, this, [this] { create(); });
    // Editing the folder hides any stale message; an empty setError only hides the label and
    // announces nothing.
    connect(m_folder, &QLineEdit::textEdited, this, [this] { setError({}); });

    layout->addSpacing(style::spacingS);
    // Starts as "main"; create() trims the text and refuses an empty branch.
    m_branch = new QLineEdit(QStringLiteral("main"));
    m_branch->setObjectName(QStringLiteral("init-branch"));
    layout->addWidget(fieldLabel(QStringLiteral("initialBranch"), m_branch));
    layout->addWidget(m_branch);
    connect(m_branch, &QLineEdit::returnPressed, this, [this] { create(); });

    layout->addSpacing(style::spacingS);
    m_readme = new QCheckBox(localize(QStringLiteral("addRepositoryReadme"), loc));
    m_readme->setObjectName(QStringLiteral("init-readme"));
    // Toggling README changes nothing but whether the preview button shows, and render() works
    // that out.
    connect(m_readme, &QCheckBox::toggled, this, [this] { render(); });
    layout->addWidget(withNote(m_readme, QStringLiteral("repositoryReadmeHint")));

    layout->addSpacing(style::spacingS);
    m_license = new ComboBox;
    m_license->setObjectName(QStringLiteral("init-license"));
    // Index 0 carries no item data, so chosenLicense() reads an empty string there and gives
    // nullopt; each licence item carries its id as data.
    m_license->addItem(localize(QStringLiteral("noRepositoryLicense"), loc));
    for (const QString& id : RepositoryTemplates::licenseIds())
        m_license->addItem(id, id);
    layout->addWidget(fieldLabel(QStringLiteral("repositoryLicense"), m_license));
    layout->addWidget(m_license);
    // A licence change clears the message, which may be the holder requirement, and shows or hides
    // the holder row.
    connect(m_license, &QComboBox::currentIndexChanged, this, [this] {
        setError({});
        render();
    });

    m_holderRow = new QWidget;
    auto* holderLayout = new QVBoxLayout(m_holderRow);
    holderLayout->setContentsMargins(0, style::spacingXs, 0, 0);
    holderLayout->setSpacing(style::spacingXs);
    m_holder = new QLineEdit;
    m_holder->setObjectName(QStringLiteral("init-copyright-holder"));
    m_holder->setPlaceholderText(localize(QStringLiteral("copyrightHolderHint"), loc));
    holderLayout->addWidget(fieldLabel(QStringLiteral("copyrightHolder"), m_holder));
    // The hint doubles as the accessible description, so screen readers still get it once the user
    // has typed text.
    m_holder->setAccessibleDescription(m_holder->placeholderText());
    holderLayout->addWidget(m_holder);
    connect(m_holder, &QLineEdit::returnPressed, this, [this] { create(); });
    layout->addWidget(m_holderRow);

    layout->addSpacing(style::spacingS);
    m_gitignore = new ComboBox;
    m_gitignore->setObjectName(QStringLiteral("init-gitignore"));
    // As with the licence box, entry 0 has no data and means "no template".
    m_gitignore->addItem(localize(QStringLiteral("noRepositoryGitignore"), loc));
    for (const QString& name : RepositoryTemplates::gitignoreNames())
        m_gitignore->addItem(name, name);
    layout->addWidget(fieldLabel(QStringLiteral("repositoryGitignore"), m_gitignore));
    layout->addWidget(m_gitignore);
    connect(m_gitignore, &QComboBox::currentIndexChanged, this, [this] { render(); });

    layout->addSpacing(style::spacingS);
    m_preview = ui::button(
        localize(QStringLiteral("previewRepositoryFiles"), loc), [this] { preview(); }, true,
        "outlined");
    m_preview->setObjectName(QStringLiteral("init-preview"));
    m_preview->setIcon(icons::icon(u"visibility", 18, colors.primary));
    layout->addWidget(m_preview, 0, Qt::AlignLeft);

    layout->addSpacing(style::spacingS);
    m_initialCommit = new QCheckBox(localize(QStringLiteral("createInitialCommit"), loc));
    m_initialCommit->setObjectName(QStringLiteral("init-initial-commit"));
    layout->addWidget(withNote(m_initialCommit, QStringLiteral("initialCommitHint")));

    layout->addSpacing(style::spacingS);
    m_error = new LocalizedText;
    m_error->setObjectName(QStringLiteral("init-error"));
    ui::setRole(m_error, "error");
    m_error->setWordWrap(true);
    // Selectable, so that a long git message can be copied.
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Starts hidden; error() reports an empty string for as long as the label stays hidden.
    m_error->hide();
    layout->addWidget(m_error);
    layout->addStretch(1);
    m_scroll = new DialogScroll(body);
    setContent(m_scroll);

    // Cancel does nothing while busy, in step with the close guard.
    m_cancel = addButton(
        QStringLiteral("cancel"), ButtonStyle::Text,
        [this] {
            if (!m_busy)
                reject();
        },
        false, QStringLiteral("init-cancel"));
    m_create = addButton(
        QStringLiteral("create"), ButtonStyle::Filled, [this] { create(); }, true,
        QStringLiteral("init-create"));
    m_create->setIcon(icons::icon(u"create_new_folder", 18, colors.onPrimary));
    // First render: README is unchecked and both boxes are on entry 0, so the holder row and the
    // preview button start hidden.
    render();
}

// Focus starts in the folder field, and revealError() scrolls to any message that was set before
// the dialog was shown.
void InitRepositoryDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    m_folder->setFocus(Qt::OtherFocusReason);
    revealError();
}

// accept() and reject() both end here, so m_closed is set before the base class closes; the
// picker, onCreate and preview callbacks test it and then leave the dialog alone.
void InitRepositoryDialog::done(int result) {
    m_closed = true;
    KeyboardDialog::done(result);
}

// Returns the key or raw message passed to setError, not the translated text on screen.
QString InitRepositoryDialog::error() const {
    return m_error->isHidden() ? QString() : m_error->sourceText();
}

// Reads the item data, not the label, so the "no licence" entry (empty data) maps to nullopt.
std::optional<QString> InitRepositoryDialog::chosenLicense() const {
    const QString id = m_license->currentData().toString();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

std::optional<QString> InitRepositoryDialog::chosenGitignore() const {
    const QString name = m_gitignore->currentData().toString();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

// Example: README unchecked, a licence chosen and no template shows both the holder row and the
// preview button; with nothing chosen, both hide.
void InitRepositoryDialog::render() {
    const bool licensed = chosenLicense().has_value();
    m_holderRow->setVisible(licensed);
    m_preview->setVisible(m_readme->isChecked() || licensed || chosenGitignore().has_value());
    // While busy, every input and both buttons are disabled, so no second create or preview can
    // start, and the Create label switches to the running text.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_folder, m_chooseFolder, m_branch, m_readme, m_license, m_holder, m_gitignore,
             m_preview, m_initialCommit, m_cancel, m_create})
        control->setEnabled(!m_busy);
    m_create->setText(
        localize(m_busy ? QStringLiteral("operationRunning") : QStringLiteral("create"), locale()));
}

void InitRepositoryDialog::setBusy(bool busy) {
    m_busy = busy;
    render();
}

// An empty message hides the label and stops there; otherwise the text is shown, announced in its
// displayed (localised) form and scrolled into view.
void InitRepositoryDialog::setError(const QString& message) {
    m_error->setSourceText(message);
    m_error->setVisible(!message.isEmpty());
    if (message.isEmpty())
        return;
    ui::announce(m_error, m_error->text());
    revealError();
}

void InitRepositoryDialog::revealError() {
    // The message is at the bottom of a body that may scroll: bring it into view once the
    // layout has placed it.
    QTimer::singleShot(0, this, [this] {
        // Checked again when the timer fires, because a later setError({}) may already have hidden
        // the label.
        if (!m_error->isHidden())
            m_scroll->ensureWidgetVisible(m_error);
    });
}

// Applies only when a licence is chosen: the holder needs non-space text and no control characters
// (0x00–0x1F or 0x7F). A holder made only of spaces, or one containing a tab or newline, fails,
// and focus moves to the field.
bool InitRepositoryDialog::validateHolder() {
    if (!chosenLicense())
        return true;
    // Static, so the pattern is compiled once and then shared by every call.
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    const QString holder = m_holder->text();
    if (!holder.trimmed().isEmpty() && !holder.contains(control))
        return true;
    setError(QStringLiteral("copyrightHolderRequired"));
    m_holder->setFocus(Qt::OtherFocusReason);
    return false;
}

// Uses the holder text untrimmed but the folder trimmed; this can throw, so both callers wrap it
// in a catch for GitError.
StarterFiles InitRepositoryDialog::starterFiles() const {
    return RepositoryTemplates::files(m_holder->text(), chosenGitignore(), chosenLicense(),
                                      m_folder->text().trimmed(), m_readme->isChecked());
}

// Checks run in order: an empty folder or branch first (focus goes to the folder if it is the
// empty one, otherwise to the branch), then the holder. The dialog locks only after both pass.
void InitRepositoryDialog::create() {
    if (m_busy || m_closed)
        return;
    const QString folder = m_folder->text().trimmed();
    const QString branch = m_branch->text().trimmed();
    if (folder.isEmpty() || branch.isEmpty()) {
        setError(QStringLiteral("chooseRepositoryPath"));
        (folder.isEmpty() ? m_folder : m_branch)->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!validateHolder())
        return;
    setBusy(true);
    setError({});
    // files stays empty here and is filled in below, so no request leaves while the files are only
    // partly built.
    InitRequest request{folder, branch, {}, m_initialCommit->isChecked()};
    try {
        request.files = starterFiles();
    } catch (const GitError& error) {
        // A template error unlocks the dialog again and shows git's own message.
        setBusy(false);
        setError(error.message());
        return;
    }
    // With no controller set, the dialog just unlocks and nothing is created.
    if (!m_onCreate) {
        setBusy(false);
        return;
    }
    // The answer may arrive after the dialog has been deleted or closed: QPointer becomes null on
    // deletion, and m_closed covers a dialog that is closed but still exists.
    QPointer<InitRepositoryDialog> self(this);
    m_onCreate(request, [self](const QString& failure) {
        if (!self || self->m_closed)
            return;
        // An empty failure text means success, so the dialog closes. Otherwise it unlocks, shows
        // the message and puts focus back on Create for another try.
        if (failure.isEmpty()) {
            self->accept();
            return;
        }
        self->setBusy(false);
        self->setError(failure);
        self->m_create->setFocus(Qt::OtherFocusReason);
    });
}

// Refuses (returns null) while busy, after the dialog has closed, or when the holder check fails.
// Unlike create() it does not need a folder or a branch. The dialog stays locked while the preview
// is open, and the preview deletes itself on close.
KeyboardDialog* InitRepositoryDialog::preview() {
    if (m_busy || m_closed || !validateHolder())
        return nullptr;
    setError({});
    StarterFiles files;
    try {
        files = starterFiles();
    } catch (const GitError& error) {
        setError(error.message());
        return nullptr;
    }
    setBusy(true);
    auto* shown = new StarterFilesPreview(files, this);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    // Unlocks the dialog when the preview closes, unless this dialog has already closed.
    connect(shown, &QDialog::finished, this, [this] {
        if (m_closed)
            return;
        setBusy(false);
        m_preview->setFocus(Qt::OtherFocusReason);
    });
    shown->open();
    return shown;
}

// The picker answers asynchronously. An error is shown with the picker's text, no path (a cancel)
// leaves everything as it was, and a path replaces the folder text, clears the message and puts
// focus back on the field.
void InitRepositoryDialog::chooseFolder() {
    if (m_busy || m_closed)
        return;
    QPointer<InitRepositoryDialog> self(this);
    m_pickers.chooseFolder(this, localize(QStringLiteral("chooseFolder"), locale()), std::nullopt,
                           [self](PickResult picked) {
                               if (!self || self->m_closed)
                                   return;
                               if (!picked.error.isEmpty()) {
                                   self->setError(QStringLiteral("Не удалось выбрать папку: ") +
                                                  picked.error);
                                   return;
                               }
                               if (!picked.path)
                                   return;
                               self->m_folder->setText(*picked.path);
                               self->setError({});
                               self->m_folder->setFocus(Qt::OtherFocusReason);
                           });
}

StarterFilesPreview::StarterFilesPreview(const StarterFiles& files, QWidget* parent)
    : KeyboardDialog(QStringLiteral("previewRepositoryFiles"), parent) {
    setObjectName(QStringLiteral("init-preview-dialog"));
    auto* body = new QWidget;
    body->setFixedWidth(640);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);
    // For each file, in the order given: a name label, a read-only text box and a separator.
    for (const StarterFile& file : files) {
        auto* name = ui::label(file.name, "strong");
        name->setObjectName(QStringLiteral("preview-name"));
        layout->addWidget(name);
        auto* content = new QTextEdit;
        content->setObjectName(QStringLiteral("preview-content"));
        content->setReadOnly(true);
        content->setAcceptRichText(false);
        content->setPlainText(file.content);
        content->setFont(Theme::monoFont(13));
        content->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        content->setFrameShape(QFrame::NoFrame);
        content->setAccessibleName(file.name);
        content->setLineWrapMode(QTextEdit::NoWrap);
        // Sets a line height of 150% on every block once the text is in place, because
        // mergeBlockFormat only affects blocks that already exist.
        QTextCursor cursor(content->document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        spacing.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        cursor.mergeBlockFormat(spacing);
        // Short files show whole; a licence scrolls inside its own box.
        const int lines = static_cast<int>(file.content.count(u'\n')) + 1;
        // Takes at most 14 lines at 1.5 spacing, plus 24. With a line spacing of 16, a 3-line file
        // gives 3·16·3/2+24 = 96, while a 200-line licence is capped at 14·16·3/2+24 = 360. Lines
        // are counted by '\n' plus one, so a trailing newline adds a line.
        content->setFixedHeight(
            std::min(lines, 14) * QFontMetrics(content->font()).lineSpacing() * 3 / 2 + 24);
        layout->addWidget(content);
        auto* separator = new QFrame;
        separator->setProperty("separator", true);
        separator->setFrameShape(QFrame::HLine);
        layout->addWidget(separator);
    }
    layout->addStretch(1);
    setContent(new DialogScroll(body));
    // Close simply accepts the dialog; the parent's finished handler takes care of unlocking.
    addButton(
        QStringLiteral("close"), ButtonStyle::Text, [this] { accept(); }, true,
        QStringLiteral("init-preview-close"));
}

} // namespace corvant
