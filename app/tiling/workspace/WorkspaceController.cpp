/*
 * Holds the tiling layout together with the active slot and the optional maximised slot, and turns
 * every command into edits of them. Edits that reorder windows go through change(), which records
 * where windows are now, runs the edit, compacts the layout, carries the active and maximised
 * slots to their new numbers, forgets state of closed windows, emits layoutChanged and saves.
 * Scrolling a window into view goes through reveal(), which runs on later event loop turns and
 * retries through the CanvasPort until the canvas is attached and the frame exists; a token lets
 * only the newest reveal, pan or cancel finish. Each open window keeps a PaneMemory, and its stash
 * and commit messages outlive a close in saved maps.
 */
#include "tiling/workspace/WorkspaceController.h"

#include "git/RepositorySnapshot.h"
#include "tiling/workspace/CanvasPort.h"
#include "tiling/workspace/MotionPolicy.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace corvant {

namespace {

// Tool ids are compared literally; notes and photo are scratchpads, whose content is kept through
// the scratchpads, copyScratchpad and discardScratchpad callbacks of the options.
const QString notesTool = QStringLiteral("notes");
const QString photoTool = QStringLiteral("photo");
const QString changesTool = QStringLiteral("changes");

bool isScratchpadTool(const QString& tool) {
    return tool == notesTool || tool == photoTool;
}

// Smallest extent of one group along the chain, for columns and rows; with two or more groups
// groupExtent never returns less.
constexpr double minColumnExtent = 460;
constexpr double minRowExtent = 340;
// Reveal tries this many frames for the canvas to be laid out, then gives up.
constexpr int revealAttempts = 4;

} // namespace

// The first occupied slot becomes active, or slot 0 when the layout is empty.
WorkspaceController::WorkspaceController(TilingLayout layout, WorkspaceOptions options,
                                         QObject* parent)
    : QObject(parent)
    , m_layout(std::move(layout))
    , m_options(std::move(options)) {
    // A stored layout is sanitised when read; compacting again costs nothing and keeps a layout
    // handed over from elsewhere in the same shape.
    m_layout.compact();
    const QList<int> occupied = m_layout.occupied();
    m_active = occupied.isEmpty() ? 0 : occupied.first();
}

WorkspaceController::~WorkspaceController() = default;

// Returns 0 until the canvas is attached with a positive viewport. A single group fills the
// viewport; otherwise the horizontal ratio of the viewport, floored at the minimum. Example:
// viewport 1000, ratio 0.4, columns gives max(400, 460) = 460.
double WorkspaceController::groupExtent() const {
    if (!m_canvas || !m_canvas->attached())
        return 0;
    const double viewport = m_canvas->viewportExtent();
    if (viewport <= 0)
        return 0;
    if (m_layout.groups().size() <= 1)
        return viewport;
    return std::max(m_layout.horizontal() * viewport,
                    m_layout.rows() ? minRowExtent : minColumnExtent);
}

// ---- Change protocol ---------------------------------------------------------------------------

void WorkspaceController::change(const std::function<void()>& edit, bool animate) {
    // A maximised window fills the canvas; what changes behind it simply appears.
    if (animate && !m_maximized)
        captureMotion();
    else
        clearMotion();
    // The edit runs after captureMotion, so the probes recorded the old places.
    edit();
    // The active slot follows its entry in the map compact() returns; an active slot without an
    // entry falls back to the first occupied slot, or 0 when none is left.
    const QMap<int, int> moved = m_layout.compact();
    if (const auto found = moved.constFind(m_active); found != moved.cend()) {
        m_active = *found;
    } else {
        const QList<int> occupied = m_layout.occupied();
        m_active = occupied.isEmpty() ? 0 : occupied.first();
    }
    // The maximised view follows the same map and ends when the slot has no entry or its new slot
    // is empty.
    if (m_maximized) {
        const auto found = moved.constFind(*m_maximized);
        m_maximized = found != moved.cend() && !m_layout.at(*found).isNull() ? std::optional(*found)
                                                                             : std::nullopt;
    }
    // Dock zones are keyed by the old slot numbers, so they cannot survive a change.
    m_dockZones.clear();
    releaseClosedPanes();
    // Only windows still in the layout keep a motion origin.
    for (auto it = m_motionOrigins.begin(); it != m_motionOrigins.end();) {
        if (m_layout.indexOf(it.key()) < 0)
            it = m_motionOrigins.erase(it);
        else
            ++it;
    }
    emit layoutChanged();
    save();
}

void WorkspaceController::save() {
    if (m_options.saveLayout)
        m_options.saveLayout(m_layout);
}

// Windows no longer in the layout lose their memory, but their stash and commit messages move to
// the saved maps, from which memory() seeds a fresh memory when the same id opens again.
void WorkspaceController::releaseClosedPanes() {
    for (auto it = m_memories.begin(); it != m_memories.end();) {
        if (m_layout.indexOf(it.key()) >= 0) {
            ++it;
            continue;
        }
        m_savedStashMessages.insert(it.key(), it->stashMessage);
        m_savedCommitMessages.insert(it.key(), it->commitMessage);
        it = m_memories.erase(it);
    }
}

// Does nothing only when the slot is already active and nothing is maximised. While maximised, any
// call ends the maximised view and emits layoutChanged without motion instead of activeChanged.
void WorkspaceController::setActive(int slot) {
    if (slot == m_active && !m_maximized)
        return;
    const int previous = m_active;
    m_active = slot;
    if (m_maximized) {
        m_maximized.reset();
        clearMotion();
        emit layoutChanged();
    } else {
        emit activeChanged(previous, slot);
    }
}

// A zero-delay single shot bound to this controller: the step runs on a later event loop turn, and
// not at all once the controller is gone.
void WorkspaceController::afterFrame(std::function<void()> step) {
    QTimer::singleShot(0, this, std::move(step));
}

// Without a confirm callback the question is dropped and the continuation never runs.
void WorkspaceController::ask(WorkspaceConfirmation question, std::function<void()> confirmed) {
    if (!m_options.confirm)
        return;
    // A continuation after the dialog runs only while this controller lives.
    QPointer<WorkspaceController> self(this);
    m_options.confirm(question, [self, confirmed = std::move(confirmed)](bool yes) {
        if (self && yes)
            confirmed();
    });
}

// ---- Commands ----------------------------------------------------------------------------------

int WorkspaceController::open(const QString& tool, bool duplicate, const QString& restore) {
    // Returns the slot of the window, or -1 for an unknown tool or a restore id that is invalid or
    // of another tool.
    if (!TilingLayout::toolIds().contains(tool))
        return -1;
    if (!restore.isEmpty() &&
        (TilingLayout::toolOf(restore) != tool || !TilingLayout::isValidId(restore)))
        return -1;

    // The window of this tool used last, if still open; otherwise the first slot holding any
    // window of the tool.
    int existing = -1;
    const QString last = m_lastWindowOfTool.value(tool);
    if (!last.isEmpty())
        existing = m_layout.indexOf(last);
    if (existing < 0) {
        const QStringList& ids = m_layout.slotIds();
        for (int i = 0; i < ids.size(); ++i) {
            if (!ids.at(i).isNull() && TilingLayout::toolOf(ids.at(i)) == tool) {
                existing = i;
                break;
            }
        }
    }
    // A closed scratchpad that is open after all is simply focused.
    const int restored = restore.isEmpty() ? -1 : m_layout.indexOf(restore);
    // A restore id that is already open is focused; a plain open (no duplicate, no restore)
    // focuses the existing window; -1 means a new window is made.
    const int focusOnly =
        restored >= 0 ? restored : (!duplicate && restore.isEmpty() ? existing : -1);
    if (focusOnly >= 0) {
        // Not maximised: a plain focus change. Maximised on another window: that window takes over
        // the maximised view at once.
        if (!m_maximized) {
            setActive(focusOnly);
        } else if (*m_maximized != focusOnly) {
            // The maximised view shows this window instead.
            m_maximized = focusOnly;
            m_active = focusOnly;
            clearMotion();
            emit layoutChanged();
        }
        reveal(focusOnly);
        return focusOnly;
    }

    // The restore id, a new instance of the tool for a duplicate, or otherwise the tool id itself.
    QString id = !restore.isEmpty() ? restore : duplicate ? m_layout.newInstance(tool) : tool;
    if (duplicate && isScratchpadTool(tool)) {
        // A new scratchpad never takes over the content of a closed one.
        const QStringList kept = m_options.scratchpads ? m_options.scratchpads() : QStringList();
        // Takes the first free number. Example: notes#1 open and notes#2 closed but kept gives
        // notes#3.
        for (int n = 1;; ++n) {
            id = tool + u'#' + QString::number(n);
            if (m_layout.indexOf(id) < 0 && !kept.contains(id))
                break;
        }
    }

    const QString source = activeId();
    // Content is copied only when duplicating from the active window of the same tool.
    if (duplicate && !source.isNull() && TilingLayout::toolOf(source) == tool) {
        if (isScratchpadTool(tool)) {
            if (m_options.copyScratchpad)
                m_options.copyScratchpad(source, id);
        } else {
            const PaneMemory from = memory(source);
            PaneMemory& to = memory(id);
            to.change = from.change;
            to.conflictPath = from.conflictPath;
            to.commit = from.commit;
            to.commitFilePath = from.commitFilePath;
            to.commitFileIndex = from.commitFileIndex;
            to.stash = from.stash;
            to.stashLabel = from.stashLabel;
            to.stashMessage = from.stashMessage;
            // A message saved for the new id from an earlier close is kept rather than overwritten
            // by the copy.
            if (!m_savedCommitMessages.contains(id)) {
                // The window "changes" edits the application's own message.
                to.commitMessage = source == changesTool && m_options.commitMessage
                                       ? m_options.commitMessage()
                                       : from.commitMessage;
            }
        }
    }

    // Remembered before the change, so a later plain open of the tool focuses this new window.
    m_lastWindowOfTool.insert(tool, id);
    change([&] {
        const int target = m_layout.nextColumn();
        m_layout.place(id, target);
        m_active = target;
        m_maximized.reset();
    });
    reveal(m_active);
    return m_active;
}

// Closing a conflicts window is refused while the conflict editor reports itself busy.
void WorkspaceController::closeWindow(int slot) {
    const QString id = m_layout.at(slot);
    if (id.isNull())
        return;
    if (TilingLayout::toolOf(id) == u"conflicts" && m_options.conflictEditorBusy &&
        m_options.conflictEditorBusy())
        return;
    change([&] {
        m_layout.clearSlot(slot);
        const QList<int> occupied = m_layout.occupied();
        // Picks the occupied slot nearest the closed one by absolute distance; on a tie the one
        // met first in occupied() stays, and slot 0 is used when nothing is left.
        int nearest = 0;
        int distance = -1;
        for (const int candidate : occupied) {
            const int d = std::abs(candidate - slot);
            if (distance < 0 || d < distance) {
                distance = d;
                nearest = candidate;
            }
        }
        m_active = nearest;
        m_maximized.reset();
    });
    // Next turn, focus goes back to the workspace and the new active window is revealed if any
    // window remains.
    afterFrame([this] {
        emit workspaceFocusRequested();
        if (!m_layout.occupied().isEmpty())
            reveal(m_active);
    });
}

// Moves along the occupied slots in order. If the active slot is not occupied, indexOf gives -1,
// so a delta of 1 reaches the first occupied slot.
bool WorkspaceController::canFocus(int delta) const {
    const QList<int> occupied = m_layout.occupied();
    const qsizetype target = occupied.indexOf(m_active) + delta;
    return target >= 0 && target < occupied.size();
}

void WorkspaceController::focusSequential(int delta) {
    const QList<int> occupied = m_layout.occupied();
    const qsizetype target = occupied.indexOf(m_active) + delta;
    if (target < 0 || target >= occupied.size())
        return;
    setActive(occupied.at(target));
    reveal(m_active);
}

// Does nothing without an active window or a neighbour in that direction; the window is placed at
// the neighbour slot and becomes active.
void WorkspaceController::moveActive(const QString& direction) {
    const QString id = activeId();
    if (id.isNull())
        return;
    const std::optional<int> neighbour = m_layout.neighbor(m_active, direction);
    if (!neighbour)
        return;
    change([&] {
        m_layout.place(id, *neighbour);
        m_active = *neighbour;
        m_maximized.reset();
    });
    reveal(m_active);
}

// Slot numbers run two per group, so the size of slotIds is the first slot of a group after the
// last.
void WorkspaceController::moveToNewGroup(int slot) {
    const QString id = m_layout.at(slot);
    if (id.isNull())
        return;
    change([&] {
        // One past the end: a new group is appended and the window takes its first section.
        const int target = static_cast<int>(m_layout.slotIds().size());
        m_layout.place(id, target);
        m_active = target;
        m_maximized.reset();
    });
    reveal(m_active);
}

// Slots 2g and 2g+1 are the two sections of group g, and slot ^ 1 is the other section. A joined
// group is simply split again.
void WorkspaceController::join(int slot) {
    const QString id = m_layout.at(slot);
    if (id.isNull())
        return;
    const int group = slot / 2;
    if (m_layout.joined().at(group)) {
        change([&] { m_layout.setJoined(group, false); });
        return;
    }
    const auto joinNow = [this, id, group] {
        // The layout may have changed while the question was open.
        const int from = m_layout.indexOf(id);
        // The question may have been open while the layout changed; the join happens only if the
        // window is still in the same group.
        if (from < 0 || from / 2 != group)
            return;
        change([&] {
            m_layout.clearSlot(from ^ 1);
            m_layout.place(id, 2 * group);
            m_layout.setJoined(group, true);
            m_active = 2 * group;
            m_maximized.reset();
        });
    };
    // An empty partner section joins at once; an occupied one is cleared only after confirmation.
    if (m_layout.at(slot ^ 1).isNull())
        joinNow();
    else
        ask(WorkspaceConfirmation::Join, joinNow);
}

// Any maximised slot is restored whatever slot is passed. Example: slot 2 maximised,
// toggleMaximize(4) restores the view and makes 4 active.
void WorkspaceController::toggleMaximize(int slot) {
    if (m_layout.at(slot).isNull())
        return;
    // Maximising and restoring are not animated: the window jumps.
    clearMotion();
    const int previous = m_active;
    m_active = slot;
    m_maximized = m_maximized ? std::nullopt : std::optional(slot);
    emit layoutChanged();
    if (previous != slot)
        emit activeChanged(previous, slot);
    reveal(slot);
}

// Orientation changes are not animated, since every frame changes shape.
void WorkspaceController::changeOrientation(bool rows) {
    change(
        [&] {
            m_layout.setRows(rows);
            m_maximized.reset();
        },
        false);
    if (!m_layout.occupied().isEmpty())
        reveal(m_active);
}

void WorkspaceController::reset() {
    ask(WorkspaceConfirmation::Reset, [this] {
        change([&] {
            m_layout = TilingLayout();
            m_active = 0;
            m_maximized.reset();
        });
    });
}

// Kept scratchpads whose ids are not in the layout.
QStringList WorkspaceController::closedScratchpads() const {
    QStringList closed;
    if (!m_options.scratchpads)
        return closed;
    for (const QString& id : m_options.scratchpads()) {
        if (m_layout.indexOf(id) < 0)
            closed.append(id);
    }
    return closed;
}

void WorkspaceController::clearClosedScratchpads() {
    const QStringList closed = closedScratchpads();
    if (closed.isEmpty())
        return;
    // The list is taken when asking; each id is checked again, since it may have been reopened
    // while the question was open, and also drops out of the last-window map.
    ask(WorkspaceConfirmation::DiscardClosedScratchpads, [this, closed] {
        for (const QString& id : closed) {
            if (m_layout.indexOf(id) >= 0)
                continue;
            if (m_options.discardScratchpad)
                m_options.discardScratchpad(id);
            m_savedStashMessages.remove(id);
            m_savedCommitMessages.remove(id);
            for (auto it = m_lastWindowOfTool.begin(); it != m_lastWindowOfTool.end();) {
                if (it.value() == id)
                    it = m_lastWindowOfTool.erase(it);
                else
                    ++it;
            }
        }
    });
}

void WorkspaceController::focusDraft() {
    const int slot = open(changesTool);
    const QString id = m_layout.at(slot);
    if (id.isNull())
        return;
    // The draft is focused only after the changes window has been scrolled into view.
    reveal(slot, [this, id] { emit draftFocusRequested(id); });
}

// Tool names open even while busy; every other command is ignored while busy, and names not
// handled here run a command from the options when one is set.
void WorkspaceController::activateToolbar(const QString& name) {
    // Opening a window needs no repository operation: it works while one runs.
    if (TilingLayout::toolIds().contains(name)) {
        open(name);
        return;
    }
    if (busy())
        return;
    if (name == u"close") {
        if (!activeId().isNull())
            closeWindow(m_active);
    } else if (name == u"windowMenu") {
        emit windowMenuRequested();
    } else if (name == u"reset") {
        reset();
    } else if (name == u"orientation") {
        changeOrientation(!m_layout.rows());
    } else if (const auto command = m_options.commands.constFind(name);
               command != m_options.commands.cend() && *command) {
        (*command)();
    }
}

void WorkspaceController::activateWindowAction(const QString& name) {
    const QString id = activeId();
    if (id.isNull())
        return;
    if (name == u"duplicate") {
        open(TilingLayout::toolOf(id), true);
    } else if (name == u"newGroup") {
        moveToNewGroup(m_active);
    } else if (name == u"maximize") {
        toggleMaximize(m_active);
    } else if (name == u"actions") {
        // The menu opens only if the window is still in the layout once reveal finishes.
        reveal(m_active, [this, id] {
            if (m_layout.indexOf(id) >= 0)
                emit actionMenuRequested(id);
        });
    }
}

// Records the window as last used for its tool and changes focus without scrolling or leaving a
// maximised view.
void WorkspaceController::activate(int slot) {
    const QString id = m_layout.at(slot);
    if (id.isNull())
        return;
    m_lastWindowOfTool.insert(TilingLayout::toolOf(id), id);
    if (slot != m_active) {
        const int previous = m_active;
        m_active = slot;
        emit activeChanged(previous, slot);
    }
}

// ---- Dragging, dividers ------------------------------------------------------------------------

void WorkspaceController::setDockZone(int slot, const QString& zone) {
    // An empty zone removes the slot's entry; the signal is emitted only when the stored zone
    // really changes.
    if (zone.isEmpty() ? !m_dockZones.contains(slot) : m_dockZones.value(slot) == zone)
        return;
    if (zone.isEmpty())
        m_dockZones.remove(slot);
    else
        m_dockZones.insert(slot, zone);
    emit dockZonesChanged();
}

// A drop on an empty slot, on itself, or of an unknown or invalid id only clears the zone of that
// slot.
void WorkspaceController::drop(const QString& id, int slot) {
    const QString target = m_layout.at(slot);
    if (target.isNull() || target == id || m_layout.indexOf(id) < 0 ||
        !TilingLayout::isValidId(id)) {
        setDockZone(slot, {});
        return;
    }
    // Without a zone from the drag the window docks in the centre.
    const QString zone = m_dockZones.value(slot, QStringLiteral("center"));
    change([&] {
        m_active = m_layout.dock(id, slot, zone);
        m_maximized.reset();
    });
    reveal(m_active);
}

// Divider drags update the layout live without change(): no compaction, motion or saving until
// finishDrag.
void WorkspaceController::dragHorizontal(double ratio) {
    m_layout.setHorizontal(ratio);
    emit layoutChanged();
}

void WorkspaceController::dragVertical(int group, double ratio) {
    m_layout.setVertical(group, ratio);
    emit layoutChanged();
}

void WorkspaceController::finishDrag() {
    save();
}

// Keyboard steps go through change(), so they animate and are saved.
void WorkspaceController::stepHorizontal(double delta) {
    change([&] { m_layout.setHorizontal(m_layout.horizontal() + delta); });
}

void WorkspaceController::stepVertical(int group, double delta) {
    if (group < 0 || group >= m_layout.groupCount())
        return;
    change([&] { m_layout.setVertical(group, m_layout.vertical().at(group) + delta); });
}

// ---- Scrolling ---------------------------------------------------------------------------------

void WorkspaceController::reveal(int slot, std::function<void()> then) {
    // The new token invalidates every earlier reveal still in flight.
    const int token = ++m_revealToken;
    afterFrame([this, slot, token, then = std::move(then)] { revealStep(slot, 0, token, then); });
}

void WorkspaceController::revealStep(int slot, int attempt, int token,
                                     const std::function<void()>& then) {
    // A newer reveal, pan or cancel, or a closed window, ends the chain.
    if (token != m_revealToken || m_layout.at(slot).isNull())
        return;
    const qsizetype position = m_layout.groups().indexOf(slot / 2);
    const double extent = groupExtent();
    // When not maximised, an unattached canvas, a group missing from the chain or a zero extent
    // means the canvas is not laid out yet; it retries on later turns up to revealAttempts times,
    // then gives up without focusing.
    if (!m_maximized && (!m_canvas || !m_canvas->attached() || position < 0 || extent <= 0)) {
        if (attempt >= revealAttempts)
            return;
        afterFrame([=, this] { revealStep(slot, attempt + 1, token, then); });
        return;
    }
    if (m_maximized) {
        afterFrame([=, this] { revealFinish(slot, attempt, token, 0, then); });
        return;
    }
    const double current = m_canvas->offset();
    const double viewport = m_canvas->viewportExtent();
    // Scrolls the least amount that shows the whole group. Example: extent 460, position 3,
    // viewport 1000, offset 0: start 1380, end 1840, so the target is 840, then clamped to
    // maxOffset.
    const double start = static_cast<double>(position) * extent;
    const double end = start + extent;
    double target = current;
    if (start < target)
        target = start;
    if (end > target + viewport)
        target = end - viewport;
    target = std::clamp(target, 0.0, std::max(0.0, m_canvas->maxOffset()));
    // Animates only for a move of more than one unit and when motion is allowed; otherwise jumps
    // and finishes on the next turn.
    if (std::abs(target - current) > 1 && motionAllowed()) {
        QPointer<WorkspaceController> self(this);
        m_canvas->animateTo(target, [=] {
            if (self)
                self->revealFinish(slot, attempt, token, target, then);
        });
    } else {
        m_canvas->jumpTo(target);
        afterFrame([=, this] { revealFinish(slot, attempt, token, target, then); });
    }
}

void WorkspaceController::revealFinish(int slot, int attempt, int token, double target,
                                       const std::function<void()>& then) {
    if (token != m_revealToken || m_layout.at(slot).isNull())
        return;
    // If the offset did not land on the target or the frame is not built yet, it goes round again
    // while attempts remain; after that the frame is focused anyway.
    if (!m_maximized && attempt < revealAttempts && m_canvas && m_canvas->attached() &&
        (std::abs(target - m_canvas->offset()) > 1 || !m_canvas->hasFrame(slot))) {
        revealStep(slot, attempt + 1, token, then);
        return;
    }
    if (m_canvas)
        m_canvas->focusFrame(slot);
    if (then)
        then();
}

// Bumping the token cancels pending reveals. The base is the target of a pan still running, so
// repeated presses add up. Example: offset 0, extent 460, two quick presses target 460 then 920.
void WorkspaceController::panCanvas(int delta) {
    ++m_revealToken;
    if (!m_canvas || !m_canvas->attached())
        return;
    const double base = m_pendingPan.value_or(m_canvas->offset());
    const double target =
        std::clamp(base + delta * groupExtent(), 0.0, std::max(0.0, m_canvas->maxOffset()));
    if (!motionAllowed()) {
        m_pendingPan.reset();
        m_canvas->jumpTo(target);
        return;
    }
    m_pendingPan = target;
    QPointer<WorkspaceController> self(this);
    m_canvas->animateTo(target, [self, target] {
        // Cleared only if no newer pan has replaced this target.
        if (self && self->m_pendingPan == target)
            self->m_pendingPan.reset();
    });
}

void WorkspaceController::cancelPendingScroll() {
    m_pendingPan.reset();
    ++m_revealToken;
    if (m_canvas)
        m_canvas->stopScrolling();
}

// ---- Memories ----------------------------------------------------------------------------------

PaneMemory& WorkspaceController::memory(const QString& id) {
    // Memories are made on demand, seeded with messages saved when the same id was closed.
    auto found = m_memories.find(id);
    if (found == m_memories.end()) {
        PaneMemory fresh;
        fresh.stashMessage = m_savedStashMessages.value(id);
        fresh.commitMessage = m_savedCommitMessages.value(id);
        found = m_memories.insert(id, std::move(fresh));
    }
    return *found;
}

// Each memory releases its held data, and its selected change is looked up again by path in the
// new snapshot; a path no longer changed clears the selection.
void WorkspaceController::snapshotChanged(const RepositorySnapshot& snapshot) {
    for (PaneMemory& memory : m_memories) {
        memory.release();
        if (!memory.change)
            continue;
        const auto same = std::find_if(
            snapshot.changes.cbegin(), snapshot.changes.cend(),
            [&](const GitChange& change) { return change.path == memory.change->path; });
        if (same == snapshot.changes.cend())
            memory.change.reset();
        else
            memory.change = *same;
    }
}

// ---- Motion ------------------------------------------------------------------------------------

int WorkspaceController::registerProbe(const QString& id, Probe probe) {
    // Each registration gets a fresh token, so unregistering a replaced probe with its old token
    // leaves the newer probe in place.
    const int token = ++m_nextProbeToken;
    m_motionProbes.insert(id, ProbeEntry{token, std::move(probe)});
    return token;
}

void WorkspaceController::unregisterProbe(const QString& id, int token) {
    const auto found = m_motionProbes.constFind(id);
    if (found != m_motionProbes.cend() && found->token == token)
        m_motionProbes.erase(found);
}

// Records the current rectangle of every window whose probe reports one, as the origin of its
// motion.
void WorkspaceController::captureMotion() {
    m_motionOrigins.clear();
    for (auto it = m_motionProbes.cbegin(); it != m_motionProbes.cend(); ++it) {
        if (const std::optional<QRectF> rect = it->probe())
            m_motionOrigins.insert(it.key(), *rect);
    }
    // The origins are cleared one turn later, unless another capture or clear has moved the epoch
    // on meanwhile.
    const int epoch = ++m_motionEpoch;
    afterFrame([this, epoch] {
        if (m_motionEpoch == epoch)
            m_motionOrigins.clear();
    });
}

// Moving the epoch on disarms a pending clear from an earlier capture.
void WorkspaceController::clearMotion() {
    m_motionOrigins.clear();
    ++m_motionEpoch;
}

} // namespace corvant
