/*
 * Holds what every pane of one workspace shares and routes selections between windows. setSnapshot
 * and setBusy emit their signals only on a real change. Routing calls open or find a target window
 * through the controller, rewrite that window's memory so that only the new subject is set, and
 * emit memoryChanged so the pane redraws. Conflict drafts are shared per repository and path and
 * disposed once resolved and the repository has been read again. commitPane and rememberScroll
 * hold the host through QPointer, so late callbacks after its destruction do nothing.
 */
#include "tiling/workspace/panes/PaneHost.h"

#include "tiling/model/TilingLayout.h"
#include "tiling/workspace/PaneMemory.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceTexts.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/FeatureLoadError.h"
#include "views/conflicts/ConflictDraft.h"

#include <QPointer>
#include <QScrollBar>

namespace corvant {

PaneHost::PaneHost(WorkspaceController& controller, std::shared_ptr<PaneContext> context,
                   QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_context(std::move(context)) {}

// Every draft still held is disposed with the host.
PaneHost::~PaneHost() {
    for (const auto& draft : std::as_const(m_drafts))
        draft->dispose();
}

// The same snapshot again is ignored, which spares every pane a redraw.
void PaneHost::setSnapshot(const std::optional<RepositorySnapshot>& snapshot) {
    if (snapshot == m_snapshot)
        return;
    m_snapshot = snapshot;
    // A saved resolution is done with once the repository has been read again.
    for (auto it = m_drafts.begin(); it != m_drafts.end();) {
        if ((*it)->resolved() && !(*it)->busy()) {
            (*it)->dispose();
            it = m_drafts.erase(it);
        } else {
            ++it;
        }
    }
    emit snapshotChanged();
}

void PaneHost::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

PaneMemory& PaneHost::memory(const QString& id) {
    return m_controller.memory(id);
}

QString PaneHost::selectFile(const GitChange& change, std::optional<int> target) {
    // A conflicted file goes to the conflict editor instead of a diff.
    if (change.conflicted()) {
        const int slot = m_controller.open(QStringLiteral("conflicts"));
        const QString id = m_controller.layout().at(slot);
        // An empty id at the slot means there is no window to route into, and the empty result
        // tells the caller so.
        if (id.isEmpty())
            return {};
        memory(id).conflictPath = change.path;
        emit memoryChanged(id);
        return id;
    }
    const int slot = target ? *target : m_controller.open(QStringLiteral("diff"));
    const QString id = m_controller.layout().at(slot);
    if (id.isEmpty())
        return {};
    PaneMemory& m = memory(id);
    // The commit and the stash entry are cleared because the diff window shows a stash first, then
    // a commit, then a file. Left set, either would hide the file.
    m.change = change;
    m.commit.reset();
    m.stash.reset();
    m.stashLabel.reset();
    m.release();
    emit memoryChanged(id);
    return id;
}

QString PaneHost::selectCommit(const GitCommit& commit) {
    const int slot = m_controller.open(QStringLiteral("diff"));
    const QString id = m_controller.layout().at(slot);
    if (id.isEmpty())
        return {};
    PaneMemory& m = memory(id);
    m.commit = commit;
    // A new commit starts at its first file, and the working-tree file and stash are cleared so
    // the commit shows.
    m.commitFilePath.reset();
    m.commitFileIndex = 0;
    m.stash.reset();
    m.stashLabel.reset();
    m.change.reset();
    m.release();
    emit memoryChanged(id);
    return id;
}

QString PaneHost::showStash(const GitStash& stash) {
    const int slot = m_controller.open(QStringLiteral("diff"));
    const QString id = m_controller.layout().at(slot);
    if (id.isEmpty())
        return {};
    PaneMemory& m = memory(id);
    m.commit.reset();
    m.change.reset();
    m.stash = stash;
    m.stashLabel = stash.subject;
    m.release();
    emit memoryChanged(id);
    return id;
}

// The message is trimmed before committing. The callback holds only a QPointer and the id, so a
// host destroyed before the commit ends is skipped.
void PaneHost::commitPane(const QString& id) {
    if (!m_context->commitDraft)
        return;
    const QString message = memory(id).commitMessage.trimmed();
    QPointer<PaneHost> self(this);
    m_context->commitDraft(message, [self, id, message](bool ok) {
        if (!self || !ok)
            return;
        PaneMemory& m = self->memory(id);
        // Text edited while the commit ran is kept. Example: "fix" was committed, then the field
        // was changed to "fix typo"; the trimmed texts differ, so nothing is cleared.
        if (m.commitMessage.trimmed() != message)
            return;
        m.commitMessage.clear();
        emit self->memoryChanged(id);
    });
}

std::shared_ptr<ConflictDraft> PaneHost::conflictDraft(const QString& path) {
    // The key is the repository and the path, so the same path in another repository gets its own
    // draft. A disposed draft is replaced with a new one.
    const auto key = qMakePair(repository(), path);
    auto found = m_drafts.constFind(key);
    if (found != m_drafts.cend() && !(*found)->disposed())
        return *found;
    auto draft = std::make_shared<ConflictDraft>(m_context->git, repository(), path);
    m_drafts.insert(key, draft);
    return draft;
}

// Unlike conflictDraft, this never creates a draft. It returns a null pointer when none is held,
// and it may return one already disposed.
std::shared_ptr<ConflictDraft> PaneHost::existingDraft(const QString& path) const {
    return m_drafts.value(qMakePair(repository(), path));
}

// Does nothing when the context has no error sink. The window's title is prefixed to the display
// text of the message.
void PaneHost::report(const QString& id, const QString& message) {
    if (!m_context->reportError)
        return;
    const QLocale locale;
    m_context->reportError(workspace::headerLabel(id, locale) + QStringLiteral(": ") +
                           localize(FeatureLoadError::displayText(message), locale));
}

void PaneHost::rememberScroll(const QString& id, const QString& name, QScrollBar* bar) {
    QPointer<PaneHost> self(this);
    // Put back once, when the bar can hold the remembered value (its range comes with layout).
    auto restore = std::make_shared<bool>(true);
    // restore is shared by all three handlers, so the stored value is put back at most once.
    // Example: with 800 remembered and a range still ending at 0, nothing happens. Once layout
    // raises the maximum to 1200, the bar is set to 800 and restoring stops.
    const auto apply = [self, id, name, bar, restore] {
        if (!self || !*restore)
            return;
        const int wanted = self->memory(id).scrollState.value(name, 0);
        if (wanted <= bar->maximum()) {
            *restore = false;
            bar->setValue(wanted);
        }
    };
    connect(bar, &QScrollBar::rangeChanged, this, apply);
    // Positions are saved only after restoring has ended, so the zero values a bar has before
    // layout do not overwrite the remembered one.
    connect(bar, &QScrollBar::valueChanged, this, [self, id, name, restore](int value) {
        if (self && !*restore)
            self->memory(id).scrollState.insert(name, value);
    });
    // The user scrolling first wins over a value that never fits.
    connect(bar, &QScrollBar::sliderPressed, this, [restore] { *restore = false; });
    // Tried once now for a bar that already has its range; otherwise rangeChanged retries.
    apply();
}

} // namespace corvant
