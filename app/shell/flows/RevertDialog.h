#pragma once

#include "git/CommitRecords.h"
#include "ui/widgets/KeyboardDialog.h"

#include <functional>
#include <optional>

class QComboBox;

namespace corvant {

// Confirms reverting one commit. For a merge commit the parent to keep (the mainline) must be
// chosen first; its changes can be looked at before confirming. Calls `onRevert` with the
// chosen parent number (1-based; none for an ordinary commit) when confirmed.
class RevertDialog : public KeyboardDialog {
    Q_OBJECT
public:
    // `showChanges`, when given, opens the commit's changes against the parent with that index.
    RevertDialog(const GitCommitDetails& details,
                 std::function<void(int parentIndex)> showChanges = {}, QWidget* parent = nullptr);

    bool isMerge() const { return m_merge; }
    // The chosen parent number, 1-based.
    std::optional<int> mainline() const;

    std::function<void(std::optional<int> mainline)> onRevert;

private:
    bool m_merge = false;
    QComboBox* m_parents = nullptr;
};

} // namespace corvant
