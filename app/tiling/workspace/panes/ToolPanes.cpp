/*
 * Builds two panes that run a dialog's logic inside a ToolSurface: the stash list and the conflict
 * resolver. Each render() either keeps the surface it has or hides the old one, schedules its
 * deletion and wraps a freshly made dialog in a new ToolSurface added to the pane's layout. The
 * stash pane rebuilds only when the host's repository changes. The conflicts pane rebuilds when
 * the repository or the chosen file changes, and keeps that choice in the pane memory's
 * conflictPath so it outlasts re-renders. Conflict drafts come from the host, so the dialog works
 * on state the host holds.
 */
#include "tiling/workspace/panes/ToolPanes.h"

#include "tiling/workspace/PaneMemory.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/PaneTexts.h"
#include "tiling/workspace/panes/ToolSurface.h"
#include "ui/widgets/Ui.h"
#include "views/conflicts/ConflictDraft.h"
#include "views/conflicts/ConflictResolverDialog.h"
#include "views/stash/StashDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace corvant {

// ---- Stash -------------------------------------------------------------------------------------

StashPane::StashPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    // No margins here: the ToolSurface placed inside adds its own.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

// Returns early while a surface exists for the same repository, so repeated renders keep the
// dialog and whatever it shows.
void StashPane::render() {
    const QString repository = m_host.repository();
    if (m_surface && repository == m_repository)
        return;
    m_repository = repository;
    // The old surface is hidden at once because deleteLater only deletes it once control returns
    // to the event loop; m_surface is a QPointer and becomes null after that.
    if (m_surface) {
        m_surface->hide();
        m_surface->deleteLater();
    }
    // With no git service or no repository the pane stays empty; m_repository is already updated,
    // so a later render with both present builds the surface.
    if (!m_host.context().git || repository.isEmpty())
        return;
    // The callback captures the host rather than the pane, and a chosen stash is handed to the
    // host to show.
    PaneHost* host = &m_host;
    m_dialog = new StashDialog(m_host.context().git, repository, m_host.context().stashRunner,
                               [host](const GitStash& stash) { host->showStash(stash); });
    // ToolSurface reparents the dialog and moves its content and buttons into the pane.
    m_surface = new ToolSurface(m_dialog, this);
    m_layout->addWidget(m_surface);
}

// ---- Conflicts ---------------------------------------------------------------------------------

ConflictsPane::ConflictsPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    const QLocale loc;
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 8, 0);
    // The label shown when no file is offered; object names carry the pane id so the widgets of
    // each conflicts pane can be told apart.
    m_none = ui::label(panes::text(u"noConflicts", loc), "muted", this);
    m_none->setObjectName(QStringLiteral("no-conflicts-") + id);
    m_none->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_none, 1);
    m_chooser = new QWidget(this);
    auto* chooser = new QVBoxLayout(m_chooser);
    chooser->setContentsMargins(0, 0, 0, 0);
    QLabel* label = ui::label(panes::text(u"conflictedFile", loc), "muted", m_chooser);
    chooser->addWidget(label);
    m_files = new QComboBox(m_chooser);
    m_files->setObjectName(QStringLiteral("conflict-files-") + id);
    m_files->setAccessibleName(panes::text(u"conflictedFile", loc));
    // The label's mnemonic moves focus to the drop-down.
    label->setBuddy(m_files);
    chooser->addWidget(m_files);
    m_layout->addWidget(m_chooser);
    // activated is emitted only for a choice made by the user, not for setCurrentIndex, so the
    // selection that render() sets does not loop back here.
    connect(m_files, &QComboBox::activated, this, [this](int index) {
        memory().conflictPath = m_files->itemText(index);
        render();
    });
}

// Paths come in snapshot order; with no snapshot the conflicted part is empty.
QStringList ConflictsPane::fileList() const {
    QStringList files;
    if (const auto& snapshot = m_host.snapshot()) {
        for (const GitChange& change : snapshot->changes) {
            if (change.conflicted())
                files.append(change.path);
        }
    }
    const auto& chosen = memory().conflictPath;
    // A chosen path that is no longer conflicted stays offered only while the host already holds a
    // draft for it that is neither disposed nor clean, so unsaved edits stay reachable.
    if (chosen && !files.contains(*chosen)) {
        // A null draft leaves the path out.
        const auto draft = m_host.existingDraft(*chosen);
        if (draft && !draft->disposed() && draft->dirty())
            files.append(*chosen);
    }
    return files;
}

void ConflictsPane::render() {
    const QStringList files = fileList();
    m_none->setVisible(files.isEmpty());
    m_chooser->setVisible(!files.isEmpty());
    if (files.isEmpty()) {
        if (m_surface) {
            m_surface->hide();
            m_surface->deleteLater();
        }
        // Clearing the key makes the next non-empty list build a surface even for the same file.
        m_shownKey.clear();
        return;
    }
    PaneMemory& m = memory();
    // The remembered file is kept if it is still offered, otherwise the first file is taken and
    // remembered; e.g. remembered "b.txt" with list ["a.txt", "c.txt"] gives "a.txt".
    const QString file =
        m.conflictPath && files.contains(*m.conflictPath) ? *m.conflictPath : files.first();
    m.conflictPath = file;
    QStringList listed;
    for (int i = 0; i < m_files->count(); ++i)
        listed.append(m_files->itemText(i));
    // The combo is refilled only when its items differ, so an unchanged list keeps its state.
    if (listed != files) {
        m_files->clear();
        m_files->addItems(files);
    }
    m_files->setCurrentIndex(static_cast<int>(files.indexOf(file)));
    const std::shared_ptr<ConflictDraft> draft = m_host.conflictDraft(file);
    // While the draft is busy the file cannot be switched.
    m_files->setEnabled(!draft->busy());
    // The newline joins repository and file into one key; the surface is rebuilt only when either
    // part changes.
    const QString key = m_host.repository() + QLatin1Char('\n') + file;
    if (m_surface && key == m_shownKey)
        return;
    m_shownKey = key;
    if (m_surface) {
        m_surface->hide();
        m_surface->deleteLater();
    }
    // The lambda holds the shared draft, keeping the combo's enabled state in step with the
    // draft's busy flag.
    connect(draft.get(), &ConflictDraft::changed, this,
            [this, draft] { m_files->setEnabled(!draft->busy()); });
    // The dialog is made without a parent; ToolSurface reparents it.
    m_resolver =
        new ConflictResolverDialog(m_host.context().git, m_host.repository(), file, nullptr, draft);
    m_surface = new ToolSurface(m_resolver, this);
    m_layout->addWidget(m_surface, 1);
    // Accepted asks the host context to refresh, if it has a refresh callback; any other result
    // closes this pane's window, and a slot of -1 (not in the layout) closes nothing.
    connect(m_surface, &ToolSurface::finished, this, [this](int result) {
        if (result == QDialog::Accepted) {
            if (m_host.context().refresh)
                m_host.context().refresh();
            return;
        }
        // Closed without saving: the window goes.
        WorkspaceController& controller = m_host.controller();
        const int slot = controller.layout().indexOf(m_id);
        if (slot >= 0)
            controller.closeWindow(slot);
    });
}

} // namespace corvant
