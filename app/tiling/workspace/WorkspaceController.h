#pragma once

#include "tiling/model/TilingLayout.h"
#include "tiling/workspace/PaneMemory.h"
#include "tiling/workspace/WorkspaceOptions.h"

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace corvant {

class CanvasPort;
struct RepositorySnapshot;

// The state of the tiling workspace and every command that edits its layout or moves its focus.
// It knows no widgets: the screen draws from it, asks it to act, and lends it the canvas through
// CanvasPort. Edits go through one change protocol that records the windows' places for the
// motion, compacts the layout, renumbers the active and maximised slots, lets go of closed
// windows and saves the layout.
class WorkspaceController : public QObject {
    Q_OBJECT

public:
    using Probe = std::function<std::optional<QRectF>()>;

    WorkspaceController(TilingLayout layout, WorkspaceOptions options, QObject* parent = nullptr);
    ~WorkspaceController() override;

    const TilingLayout& layout() const { return m_layout; }
    WorkspaceOptions& options() { return m_options; }
    // The focused window's slot; 0 when nothing is open.
    int active() const { return m_active; }
    QString activeId() const { return m_layout.at(m_active); }
    // The window shown alone over the whole canvas.
    std::optional<int> maximized() const { return m_maximized; }
    bool busy() const { return m_options.busy && m_options.busy(); }

    void setCanvas(CanvasPort* canvas) { m_canvas = canvas; }
    // Extent of one group along the chain, in pixels: the whole viewport for a single group,
    // else the layout's share of it but at least 460 (columns) or 340 (rows); 0 while the
    // canvas has no size.
    double groupExtent() const;

    // ---- Commands ------------------------------------------------------------------------------
    // Focuses the tool's window, or opens a new one (a further window with `duplicate`, the
    // closed scratchpad `restore`); returns its slot, -1 for an unknown tool.
    int open(const QString& tool, bool duplicate = false, const QString& restore = {});
    void closeWindow(int slot);
    // The next (+1) or previous (-1) window in slot order; no wrap-around.
    void focusSequential(int delta);
    bool canFocus(int delta) const;
    // Moves the active window to its neighbour "left", "up", "down" or "right" (a swap when
    // that slot holds a window).
    void moveActive(const QString& direction);
    void moveToNewGroup(int slot);
    // Splits a joined group, or joins it (asking first when that closes the other window).
    void join(int slot);
    void toggleMaximize(int slot);
    void changeOrientation(bool rows);
    // Asks, then empties the canvas.
    void reset();
    QStringList closedScratchpads() const;
    void clearClosedScratchpads();
    // Commit message field: opens the window "changes" and brings it into focus.
    void focusDraft();
    // A toolbar entry by its name, as its key runs it.
    void activateToolbar(const QString& name);
    // "duplicate", "newGroup", "maximize" or "actions" on the active window.
    void activateWindowAction(const QString& name);

    // A pointer press in a window, or its frame taking the focus.
    void activate(int slot);

    // ---- Dragging, dividers --------------------------------------------------------------------
    // The zone a dragged window hovers over a slot; an empty zone removes it.
    void setDockZone(int slot, const QString& zone);
    QString dockZone(int slot) const { return m_dockZones.value(slot); }
    const QHash<int, QString>& dockZones() const { return m_dockZones; }
    // Drops window `id` on a slot in the zone hovered there ("center" when none).
    void drop(const QString& id, int slot);
    // Divider drags: the ratio follows the pointer; the layout is saved when the drag ends.
    void dragHorizontal(double ratio);
    void dragVertical(int group, double ratio);
    void finishDrag();
    // Accessibility increase / decrease: a step of 0.05 through the change protocol.
    void stepHorizontal(double delta);
    void stepVertical(int group, double delta);

    // ---- Scrolling -----------------------------------------------------------------------------
    // Scrolls the slot into view over a few frames, focuses it, then runs `then`.
    void reveal(int slot, std::function<void()> then = {});
    // Scrolls by one group extent; repeated presses add up from the pending target.
    void panCanvas(int delta);
    // The user scrolls: a running pan and any pending reveal give way.
    void cancelPendingScroll();
    std::optional<double> pendingPan() const { return m_pendingPan; }

    // ---- Memories ------------------------------------------------------------------------------
    PaneMemory& memory(const QString& id);
    const QHash<QString, PaneMemory>& memories() const { return m_memories; }
    const QHash<QString, QString>& lastWindowOfTool() const { return m_lastWindowOfTool; }
    // A new snapshot of the same repository: cached loads go, file selections follow the files.
    void snapshotChanged(const RepositorySnapshot& snapshot);

    // ---- Motion --------------------------------------------------------------------------------
    // A window frame hands over how to find where it is drawn; returns a token for unregister.
    int registerProbe(const QString& id, Probe probe);
    // Withdraws the probe only if it is still the one the token names.
    void unregisterProbe(const QString& id, int token);
    // Records every window's drawn rectangle; the next layout animates from there.
    void captureMotion();
    const QHash<QString, QRectF>& motionOrigins() const { return m_motionOrigins; }
    int motionEpoch() const { return m_motionEpoch; }

signals:
    // The slots, groups, orientation, ratios or the maximised window changed.
    void layoutChanged();
    // Only the focus moved.
    void activeChanged(int previous, int current);
    void dockZonesChanged();
    // After a window closed: the keyboard goes back to the workspace.
    void workspaceFocusRequested();
    void windowMenuRequested();
    void actionMenuRequested(const QString& id);
    // The commit message field of a changes window should take the focus.
    void draftFocusRequested(const QString& id);

private:
    void change(const std::function<void()>& edit, bool animate = true);
    void clearMotion();
    void releaseClosedPanes();
    void save();
    void setActive(int slot);
    void afterFrame(std::function<void()> step);
    void revealStep(int slot, int attempt, int token, const std::function<void()>& then);
    void revealFinish(int slot, int attempt, int token, double target,
                      const std::function<void()>& then);
    void ask(WorkspaceConfirmation question, std::function<void()> confirmed);

    TilingLayout m_layout;
    WorkspaceOptions m_options;
    CanvasPort* m_canvas = nullptr;
    int m_active = 0;
    std::optional<int> m_maximized;
    QHash<int, QString> m_dockZones;
    struct ProbeEntry {
        int token = 0;
        Probe probe;
    };
    QHash<QString, ProbeEntry> m_motionProbes;
    int m_nextProbeToken = 0;
    QHash<QString, QRectF> m_motionOrigins;
    int m_motionEpoch = 0;
    std::optional<double> m_pendingPan;
    int m_revealToken = 0;
    QHash<QString, PaneMemory> m_memories;
    QHash<QString, QString> m_savedStashMessages;
    QHash<QString, QString> m_savedCommitMessages;
    QHash<QString, QString> m_lastWindowOfTool;
};

} // namespace corvant
