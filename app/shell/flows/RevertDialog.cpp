/*
 * Builds the revert confirmation: the commit's short hash and subject, an explanation, and, for a
 * merge commit, a warning, a parent combo box and a View changes button. For a merge, no parent is
 * chosen at first, so Revert stays disabled until one is picked. mainline() turns the combo index
 * into the 1-based parent number that Revert hands to onRevert after accept().
 */
#include "shell/flows/RevertDialog.h"

#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/Ui.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvant {

RevertDialog::RevertDialog(const GitCommitDetails& details,
                           std::function<void(int parentIndex)> showChanges, QWidget* parent)
    : KeyboardDialog(QStringLiteral("confirmRevert"), parent)
    , m_merge(details.parents.size() > 1) {
    setObjectName(QStringLiteral("revert-dialog"));

    auto* body = new QWidget;
    body->setFixedWidth(560);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingM);
    auto* commit = ui::label(
        details.commit.hash.left(7) + QStringLiteral(" · ") + details.commit.subject, "strong");
    commit->setObjectName(QStringLiteral("revert-commit"));
    commit->setWordWrap(true);
    layout->addWidget(commit);
    auto* explanation = new LocalizedText(QStringLiteral("revertExplanation"));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    QPushButton* viewChanges = nullptr;
    if (m_merge) {
        auto* warning = new LocalizedText(QStringLiteral("mergeRevertWarning"));
        warning->setObjectName(QStringLiteral("revert-merge-warning"));
        warning->setWordWrap(true);
        ui::setRole(warning, "warning");
        layout->addWidget(warning);
        auto* label = new LocalizedText(QStringLiteral("mainlineParent"));
        ui::setRole(label, "muted");
        layout->addWidget(label);
        m_parents = new ComboBox;
        m_parents->setObjectName(QStringLiteral("revert-parent"));
        for (int i = 0; i < details.parents.size(); ++i)
            m_parents->addItem(QString::number(i + 1) + QStringLiteral(" · ") + details.parents[i]);
        // No parent is preselected, so a choice has to be made.
        m_parents->setCurrentIndex(-1);
        label->setBuddy(m_parents);
        layout->addWidget(m_parents);
        viewChanges = ui::button(
            localize(QStringLiteral("viewChanges"), locale()),
            [this, showChanges] {
                // showChanges gets the 0-based combo index, while mainline() adds 1.
                if (showChanges && m_parents->currentIndex() >= 0)
                    showChanges(m_parents->currentIndex());
            },
            false, "outlined");
        viewChanges->setObjectName(QStringLiteral("revert-view-changes"));
        layout->addWidget(viewChanges, 0, Qt::AlignLeft);
    }
    setContent(body);

    addButton(QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); });
    QPushButton* revert = addButton(
        QStringLiteral("revertAction"), ButtonStyle::Tonal,
        [this] {
            // Returning here leaves the dialog open when a merge has no parent chosen.
            if (m_merge && !mainline())
                return;
            // Read before accept(); for an ordinary commit it is empty.
            const std::optional<int> chosen = mainline();
            accept();
            if (onRevert)
                onRevert(chosen);
        },
        true, QStringLiteral("confirm-button"));
    // Only merges have the combo and the View changes button, so the pointers used below are set.
    if (m_merge) {
        revert->setEnabled(false);
        connect(m_parents, &QComboBox::currentIndexChanged, this,
                [revert, viewChanges, showChanges](int index) {
                    revert->setEnabled(index >= 0);
                    // View changes needs both a chosen parent and a showChanges callback.
                    viewChanges->setEnabled(index >= 0 && static_cast<bool>(showChanges));
                });
    }
}

std::optional<int> RevertDialog::mainline() const {
    if (!m_merge || !m_parents || m_parents->currentIndex() < 0)
        return std::nullopt;
    // The combo index becomes git's 1-based parent number; index 1 gives 2.
    return m_parents->currentIndex() + 1;
}

} // namespace corvant
