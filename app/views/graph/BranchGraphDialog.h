#pragma once

#include "git/DeletedBranchEvent.h"
#include "git/RepositorySnapshot.h"
#include "ui/widgets/KeyboardDialog.h"

namespace corvant {

class BranchGraphView;

// The branch graph of a snapshot in a dialog titled "branchGraph" with a close button. Of the
// deleted-branch events only those of this repository (same path exactly) are shown. Rows do
// not react to clicks. Deletes itself when closed; show it with open().
class BranchGraphDialog : public KeyboardDialog {
    Q_OBJECT
public:
    BranchGraphDialog(const RepositorySnapshot& snapshot,
                      const QList<DeletedBranchEvent>& deletedBranches, QWidget* parent = nullptr);
    BranchGraphView* view() const { return m_view; }

    static QList<DeletedBranchEvent> eventsOf(const QString& repository,
                                              const QList<DeletedBranchEvent>& events);

private:
    BranchGraphView* m_view = nullptr;
};

} // namespace corvant
