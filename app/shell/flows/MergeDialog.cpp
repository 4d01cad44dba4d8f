/*
 * Builds the merge dialog: a summary line, a combo box of local and then remote-tracking branches,
 * a warning when the tree is not clean, and Cancel and Merge buttons. Each combo item shows
 * display text but stores the bare branch name as its data, and selectedBranch() returns that
 * data. The summary is rebuilt from the selection each time the combo's index changes. Merge
 * copies the selection before accept() and then hands it to onMerge.
 */
#include "shell/flows/MergeDialog.h"

#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/Ui.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvant {

MergeDialog::MergeDialog(const QStringList& localBranches, const QStringList& remoteBranches,
                         const QString& currentBranch, bool clean, QWidget* parent)
    : KeyboardDialog(QStringLiteral("mergeBranches"), parent)
    , m_currentBranch(currentBranch) {
    setObjectName(QStringLiteral("merge-dialog"));

    auto* body = new QWidget;
    body->setFixedWidth(380);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingM);

    m_summary = new LocalizedText;
    m_summary->setObjectName(QStringLiteral("merge-summary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    auto* label = new LocalizedText(QStringLiteral("branchToMerge"));
    ui::setRole(label, "muted");
    layout->addWidget(label);
    m_branches = new ComboBox;
    m_branches->setObjectName(QStringLiteral("merge-branch"));
    // Items are plain text; each keeps the name git is given.
    for (const QString& name : localBranches)
        m_branches->addItem(name, name);
    // The separator is appended after the last local item only when both groups have items, so it
    // never sits alone at the top or bottom of the list.
    if (!localBranches.isEmpty() && !remoteBranches.isEmpty())
        m_branches->insertSeparator(m_branches->count());
    // Remote items show the localized text with the name filled in, but their data keeps the bare
    // name. selectedBranch() therefore returns, for example, "origin/main" and not the decorated
    // label.
    const QString remote = localize(QStringLiteral("remoteTrackingBranchItem"), locale());
    for (const QString& name : remoteBranches)
        m_branches->addItem(remote.arg(name), name);
    label->setBuddy(m_branches);
    layout->addWidget(m_branches);
    // Connected after the items are added, so filling the combo does not trigger summary updates;
    // the initial summary is set explicitly once the content is in place.
    connect(m_branches, &QComboBox::currentIndexChanged, this, [this] { updateSummary(); });

    if (!clean) {
        auto* warning =
            new LocalizedText(QStringLiteral("commitOrDiscardYourUncommittedChangesFirst"));
        warning->setObjectName(QStringLiteral("merge-dirty-warning"));
        warning->setWordWrap(true);
        ui::setRole(warning, "warning");
        layout->addWidget(warning);
    }
    setContent(body);
    updateSummary();

    addButton(QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); });
    // Merging needs both a clean tree and at least one branch. The same flag is passed to
    // addButton and also applied with setEnabled.
    const bool canMerge = clean && m_branches->count() > 0;
    QPushButton* merge = addButton(
        QStringLiteral("merge"), ButtonStyle::Text,
        [this] {
            // Copied into a local before accept(), so the callback gets the selection as it was
            // when the button was pressed.
            const QString branch = selectedBranch();
            accept();
            // An empty name means nothing is selected, for example when the combo is empty; in
            // that case onMerge is not called.
            if (onMerge && !branch.isEmpty())
                onMerge(branch);
        },
        canMerge);
    merge->setEnabled(canMerge);
}

// currentData() is the stored branch name, not the shown text. With no current item it is an
// invalid QVariant, whose toString() is empty.
QString MergeDialog::selectedBranch() const {
    return m_branches->currentData().toString();
}

void MergeDialog::updateSummary() {
    m_summary->setSourceText(QStringLiteral("Ветка «") + selectedBranch() +
                             QStringLiteral("» будет влита в «") + m_currentBranch +
                             QStringLiteral("»."));
}

} // namespace corvant
