#pragma once

#include "git/PullOptions.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QString>

#include <functional>

class QCheckBox;
class QRadioButton;

namespace corvant {

// What the pull dialog shows about the current branch, from the last snapshot.
struct PullSituation {
    QString branch;
    QString upstream;          // its short name; empty when the branch has none
    int ahead = 0;             // local commits the upstream lacks, as of the last fetch
    int behind = 0;            // upstream commits not here yet, as of the last fetch
    bool localChanges = false; // uncommitted changes to tracked files
    PullMethod configured = PullMethod::Merge;
};

// Asks how to pull: rebase local commits onto the upstream's or merge them, the configured
// method chosen at first, and whether to put local changes aside meanwhile. The pull button has
// the initial focus; it is disabled without an upstream. Calls `onPull` when pressed; any other
// way of closing gives no result.
class PullDialog : public KeyboardDialog {
    Q_OBJECT
public:
    explicit PullDialog(const PullSituation& situation, QWidget* parent = nullptr);

    PullOptions options() const;

    std::function<void(const PullOptions& options)> onPull;

private:
    QRadioButton* m_rebase = nullptr;
    QRadioButton* m_merge = nullptr;
    QCheckBox* m_autostash = nullptr;
};

} // namespace corvant
