/*
 * Builds the pane for a window from the tool part of its id and draws it once. The notes and photo
 * tools are created only when the context has a scratchpad store; without one, like an unknown
 * tool, the result is null. The caller owns the widget through the given parent.
 */
#include "tiling/workspace/panes/PaneFactory.h"

#include "tiling/model/TilingLayout.h"
#include "tiling/workspace/panes/CardPanes.h"
#include "tiling/workspace/panes/ChangesPane.h"
#include "tiling/workspace/panes/DiffPane.h"
#include "tiling/workspace/panes/HistoryPane.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/ScratchPanes.h"
#include "tiling/workspace/panes/ToolPanes.h"

namespace corvant {

QWidget* createPane(PaneHost& host, const QString& id, QWidget* parent) {
    // The tool is the part of the id that TilingLayout::toolOf extracts, so windows of one tool
    // with different ids share one pane class.
    const QString tool = TilingLayout::toolOf(id);
    Pane* pane = nullptr;
    if (tool == QLatin1String("changes"))
        pane = new ChangesPane(host, id, parent);
    else if (tool == QLatin1String("history"))
        pane = new HistoryPane(host, id, parent);
    else if (tool == QLatin1String("graph"))
        pane = new GraphPane(host, id, parent);
    else if (tool == QLatin1String("diff"))
        pane = new DiffPane(host, id, parent);
    else if (tool == QLatin1String("stash"))
        pane = new StashPane(host, id, parent);
    else if (tool == QLatin1String("branches"))
        pane = new BranchesPane(host, id, parent);
    else if (tool == QLatin1String("tags"))
        pane = new TagsPane(host, id, parent);
    else if (tool == QLatin1String("conflicts"))
        pane = new ConflictsPane(host, id, parent);
    else if (tool == QLatin1String("notes") && host.context().scratchpads)
        pane = new NotesPane(host, id, parent);
    else if (tool == QLatin1String("photo") && host.context().scratchpads)
        pane = new PhotoPane(host, id, parent);
    // The first draw happens here, not on a host signal, so a new pane shows the current snapshot
    // and memory at once.
    if (pane)
        pane->render();
    return pane;
}

} // namespace corvant
