#pragma once

#include "ui/widgets/KeyboardDialog.h"

#include <QStringList>

#include <functional>

class QComboBox;

namespace corvant {

class LocalizedText;

// Chooses a local branch, or a remote-tracking one (listed after them, marked as remote), to
// merge into the current one. Merging is offered only on a clean working tree; otherwise a
// warning says why. Calls `onMerge` with the chosen branch's name when the merge button is
// pressed; any other way of closing gives no result.
class MergeDialog : public KeyboardDialog {
    Q_OBJECT
public:
    MergeDialog(const QStringList& localBranches, const QStringList& remoteBranches,
                const QString& currentBranch, bool clean, QWidget* parent = nullptr);

    QString selectedBranch() const;

    std::function<void(const QString& branch)> onMerge;

private:
    void updateSummary();

    QString m_currentBranch;
    QComboBox* m_branches = nullptr;
    LocalizedText* m_summary = nullptr;
};

} // namespace corvant
