#pragma once

#include "git/GitFileDiff.h"
#include "tiling/workspace/panes/Pane.h"
#include "tiling/workspace/panes/PaneContext.h"
#include "ui/async/Async.h"
#include "views/diff/LineSelection.h"

#include <optional>

class QLabel;
class QPushButton;
class QShortcut;
class QVBoxLayout;

namespace corvant {

class CommitDetailsDialog;
class FeatureLoadError;
class FileDiffView;
class PatchView;

// What the diff window shows, by priority: a stash entry's patch, a commit's details and patch,
// a working-tree file's diff, or a hint. Loads start when the selection changes or the window is
// built again; a failure is shown with a retry and reported once to the error log. A file's diff
// has the line commands of the file diff dialog: each section's buttons, S, U, Delete and
// Shift+Delete (the whole file), with the same confirmations; the diff is read again after each.
class DiffPane : public Pane {
    Q_OBJECT
public:
    enum class Showing { Hint, Stash, Commit, File };
    DiffPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    Showing showing() const { return m_showing; }
    bool loading() const { return m_loading; }
    // What is on screen now (null when another state shows).
    FileDiffView* fileView() const;
    PatchView* patchView() const;
    CommitDetailsDialog* details() const { return m_details; }
    FeatureLoadError* errorView() const { return m_error; }
    QPushButton* discardFileButton() const { return m_discardFile; }

    // The line commands on the file shown (nothing for another view).
    void runLineAction(LineAction action);
    void discardFile();

signals:
    // A load ended (with a view or an error).
    void shown();

protected:
    void render() override;
    void busyChanged() override {}

private:
    // What the memory selects, as a key: the same key keeps what is shown.
    QString selectionKey() const;
    void clear();
    void showHint();
    void showFile();
    void showStash();
    void showCommit();
    void showProgress();
    void showError(const QString& message, std::function<void()> retry);
    // Runs `job` off the UI thread; then shows its result with `show`, or its error with a
    // retry, and says it is shown.
    template <typename T>
    void loadAndShow(std::function<T()> job, std::function<void(const T&)> show);
    // Puts a loaded file diff in place of the progress bar.
    void showFileDiff(const GitFileDiff& diff);
    void setShortcutsEnabled(bool enabled);

    // Where the cursor was when a command ran, and what it left; put back when the diff of the
    // same file comes back after the snapshot that followed the command.
    struct AfterCommand {
        QString path;
        QString section;
        int line = 0;
        QString message;
        bool error = false;
        int generation = 0;
    };
    std::optional<AfterCommand> m_after;
    // What a command started on `view` hears when it is done.
    PaneContext::LineDone whenDone(const FileDiffView* view);
    void lineCommandDone(AfterCommand after);

    QVBoxLayout* m_layout = nullptr;
    QWidget* m_content = nullptr;
    Showing m_showing = Showing::Hint;
    QString m_key;
    int m_generation = -1;
    bool m_loading = false;
    LatestOnly m_load{this};
    CommitDetailsDialog* m_details = nullptr;
    FeatureLoadError* m_error = nullptr;
    QPushButton* m_discardFile = nullptr;
    QList<QShortcut*> m_shortcuts;
};

} // namespace corvant
