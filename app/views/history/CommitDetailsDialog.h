#pragma once

#include "git/CommitRecords.h"
#include "ui/async/Async.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QStackedWidget;

namespace corvant {

class FeatureLoadError;
class GitService;
class PatchView;

// One commit: its hash, author and date, the parent to compare with (for a merge commit), the
// changed files and the chosen file's patch. Loads in the background; results of an earlier
// load are dropped. Deletes itself when closed; show it with open().
class CommitDetailsDialog : public KeyboardDialog {
    Q_OBJECT
public:
    // Hears the chosen file and parent index whenever the selection changes.
    using SelectionChanged = std::function<void(const QString& path, int parentIndex)>;

    CommitDetailsDialog(std::shared_ptr<const GitService> git, const QString& repository,
                        const GitCommit& commit, int parentIndex = 0,
                        std::optional<QString> initialPath = std::nullopt,
                        SelectionChanged selectionChanged = {}, QWidget* parent = nullptr);

    // Reads the files against the current parent again (the details are kept once read).
    void reload();
    void selectParent(int index);
    void selectFile(int index);

    int parentIndex() const { return m_parentIndex; }
    const QList<GitCommitFile>& files() const { return m_files; }
    std::optional<GitCommitFile> selectedFile() const;
    bool loading() const { return m_loading; }
    QString loadError() const { return m_error; }
    // The patch view once the selected file's patch has arrived, else null.
    PatchView* patchView() const { return m_patchView; }

signals:
    void filesShown();
    void patchShown();
    void loadFailed(const QString& message);

private:
    void showLoaded();
    void showError(const QString& message);
    void loadPatch();

    std::shared_ptr<const GitService> m_git;
    QString m_repository;
    GitCommit m_commit;
    std::optional<QString> m_initialPath;
    SelectionChanged m_selectionChanged;

    std::optional<GitCommitDetails> m_details;
    QList<GitCommitFile> m_files;
    int m_parentIndex = 0;
    int m_selected = -1;
    LatestOnly m_load{this};
    LatestOnly m_patchLoad{this};
    bool m_loading = true;
    QString m_error;

    QStackedWidget* m_stack = nullptr;
    FeatureLoadError* m_errorPanel = nullptr;
    QWidget* m_loaded = nullptr;
    QComboBox* m_parentBox = nullptr;
    QComboBox* m_fileBox = nullptr;
    QStackedWidget* m_patchStack = nullptr;
    FeatureLoadError* m_patchError = nullptr;
    PatchView* m_patchView = nullptr;
};

} // namespace corvant
