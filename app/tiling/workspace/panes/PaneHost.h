#pragma once

#include "git/GitStashRecords.h"
#include "git/RepositorySnapshot.h"
#include "tiling/workspace/panes/PaneContext.h"

#include <QHash>
#include <QObject>
#include <QPair>

#include <memory>
#include <optional>

class QScrollBar;

namespace corvant {

class ConflictDraft;
class WorkspaceController;
struct PaneMemory;

// What the panes of one workspace share: the application's context, the snapshot they show, the
// busy flag, the conflict drafts, and the commands that route a file, a commit or a stash entry
// from one window into another. Panes keep nothing that must outlive them: that is in the
// window's memory, which this host edits and announces.
class PaneHost : public QObject {
    Q_OBJECT
public:
    PaneHost(WorkspaceController& controller, std::shared_ptr<PaneContext> context,
             QObject* parent = nullptr);
    ~PaneHost() override;

    WorkspaceController& controller() const { return m_controller; }
    const PaneContext& context() const { return *m_context; }
    const std::optional<RepositorySnapshot>& snapshot() const { return m_snapshot; }
    QString repository() const { return m_snapshot ? m_snapshot->path : QString(); }
    bool busy() const { return m_busy; }

    void setSnapshot(const std::optional<RepositorySnapshot>& snapshot);
    void setBusy(bool busy);

    PaneMemory& memory(const QString& id);

    // A working-tree file into a diff window (`target`, else the diff window, opened when
    // absent), or a conflicted file into the conflict editor. Returns the window id, or empty.
    QString selectFile(const GitChange& change, std::optional<int> target = std::nullopt);
    // A commit into the diff window (opened when absent): its details and patch.
    QString selectCommit(const GitCommit& commit);
    // A stash entry's patch into the diff window.
    QString showStash(const GitStash& stash);

    // Commits the message of a changes window other than "changes"; the field is cleared only
    // when the commit succeeded and the text was not edited meanwhile.
    void commitPane(const QString& id);

    // The draft of a conflicted file of this repository, shared by every view of it.
    std::shared_ptr<ConflictDraft> conflictDraft(const QString& path);
    std::shared_ptr<ConflictDraft> existingDraft(const QString& path) const;

    // A pane's failure, to the recent-error log as "<window title>: <text>".
    void report(const QString& id, const QString& message);

    // Keeps a scroll bar's position in the window's memory under `name`, and puts it back when
    // the bar gets its range.
    void rememberScroll(const QString& id, const QString& name, QScrollBar* bar);

signals:
    void snapshotChanged();
    void busyChanged();
    // The window's memory was changed from outside its pane (a routed selection).
    void memoryChanged(const QString& id);

private:
    WorkspaceController& m_controller;
    std::shared_ptr<PaneContext> m_context;
    std::optional<RepositorySnapshot> m_snapshot;
    bool m_busy = false;
    QHash<QPair<QString, QString>, std::shared_ptr<ConflictDraft>> m_drafts;
};

} // namespace corvant
