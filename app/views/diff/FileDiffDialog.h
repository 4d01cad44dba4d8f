#pragma once

#include "git/GitFileDiff.h"
#include "ui/widgets/KeyboardDialog.h"

namespace corvant {

class FileDiffView;

// The staged and unstaged diff of one working-tree file in a dialog titled with its path, with
// one button "close". Deletes itself when closed; show it with open().
class FileDiffDialog : public KeyboardDialog {
    Q_OBJECT
public:
    FileDiffDialog(const QString& path, const GitFileDiff& diff, QWidget* parent = nullptr);
    FileDiffView* view() const { return m_view; }

private:
    FileDiffView* m_view = nullptr;
};

} // namespace corvant
