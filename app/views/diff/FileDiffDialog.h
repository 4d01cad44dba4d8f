#pragma once

#include "git/GitFileDiff.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/diff/LineSelection.h"

namespace corvant {

class FileDiffView;

// The staged and unstaged diff of one working-tree file in a dialog titled with its path, with
// one button "close". Deletes itself when closed; show it with open().
class FileDiffDialog : public KeyboardDialog {
    Q_OBJECT
public:
    FileDiffDialog(const QString& path, const GitFileDiff& diff, QWidget* parent = nullptr);
    FileDiffView* view() const { return m_view; }
    // Shows the line commands of the view (see FileDiffView::enableLineActions).
    void enableLineActions();
    // Shows another diff of the same file (after a command changed it), keeping the current
    // section and the cursor's line where they still exist.
    void setDiff(const GitFileDiff& diff);

signals:
    // A section's button asked for `action` (keys go through the caller's shortcuts).
    void lineActionRequested(corvant::LineAction action);

private:
    FileDiffView* m_view = nullptr;
};

} // namespace corvant
