/*
 * Shows the branch graph of one repository snapshot in a dialog that deletes itself on close. The
 * view gets only the deleted-branch events whose repository equals the snapshot's path.
 */
#include "views/graph/BranchGraphDialog.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "views/graph/BranchGraphView.h"

#include <QPushButton>

namespace corvant {

QList<DeletedBranchEvent> BranchGraphDialog::eventsOf(const QString& repository,
                                                      const QList<DeletedBranchEvent>& events) {
    // Matching events keep their input order. When none match, the result is an empty list.
    QList<DeletedBranchEvent> result;
    for (const DeletedBranchEvent& event : events) {
        if (event.repository == repository)
            result.append(event);
    }
    return result;
}

BranchGraphDialog::BranchGraphDialog(const RepositorySnapshot& snapshot,
                                     const QList<DeletedBranchEvent>& deletedBranches,
                                     QWidget* parent)
    : KeyboardDialog(QStringLiteral("branchGraph"), parent) {
    setObjectName(QStringLiteral("branch-graph-dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_view = new BranchGraphView;
    m_view->setGraph(snapshot, eventsOf(snapshot.path, deletedBranches));
    setContent(m_view);
    QPushButton* close = addCloseButton();
    // The tooltip is localized once, in the locale the dialog has at construction.
    close->setToolTip(localize(QStringLiteral("close"), locale()));
    resize(1000, 700);
}

} // namespace corvant
