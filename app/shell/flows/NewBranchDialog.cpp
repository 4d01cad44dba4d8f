/*
 * Builds the new-branch dialog: a labelled line edit, a hidden error line under it, and Cancel and
 * Create buttons. Both Enter in the field and Create go through submit(). submit() either shows an
 * error and keeps the dialog open, or accepts it and passes the trimmed name to onCreate.
 */
#include "shell/flows/NewBranchDialog.h"

#include "git/BranchNames.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace corvant {

NewBranchDialog::NewBranchDialog(QWidget* parent)
    : KeyboardDialog(QStringLiteral("newBranch"), parent) {
    setObjectName(QStringLiteral("new-branch-dialog"));

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);
    auto* label = new LocalizedText(QStringLiteral("branchName"));
    ui::setRole(label, "muted");
    layout->addWidget(label);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("branch-name"));
    m_name->setPlaceholderText(QStringLiteral("feature/my-change"));
    m_name->setMinimumWidth(320);
    label->setBuddy(m_name);
    layout->addWidget(m_name);
    m_error = new LocalizedText;
    m_error->setObjectName(QStringLiteral("branch-name-error"));
    ui::setRole(m_error, "error");
    // Hidden until a submit fails. After that it stays visible, and a later failure only replaces
    // its text.
    m_error->hide();
    layout->addWidget(m_error);
    setContent(body);
    connect(m_name, &QLineEdit::returnPressed, this, [this] { submit(); });

    addButton(QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); });
    addButton(
        QStringLiteral("create"), ButtonStyle::Text, [this] { submit(); }, true);
}

// The base handler runs first, then focus moves to the field on every show, so typing goes
// straight into the name.
void NewBranchDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
}

void NewBranchDialog::submit() {
    // Trimming means "  feat/x " is checked and reported as "feat/x", and a name of only spaces
    // counts as empty.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        m_error->setSourceText(QStringLiteral("enterABranchName"));
        m_error->show();
        return;
    }
    // Only names that are not empty reach isValidBranchName; a rejected name shows a different
    // message from the empty case.
    if (!isValidBranchName(name)) {
        m_error->setSourceText(QStringLiteral("invalidBranchName"));
        m_error->show();
        return;
    }
    // The dialog is accepted before onCreate runs; with no callback set, it simply closes.
    accept();
    if (onCreate)
        onCreate(name);
}

} // namespace corvant
