/*
 * Three panes that draw parts of the host's repository snapshot: the commit graph, the branch
 * chips and the tag list. Each constructor builds its widgets once and wires user actions to
 * callbacks it reads from the host's context when they fire. render then updates the widgets from
 * the snapshot and the host's busy state. A missing snapshot reads as empty lists, except in the
 * graph, which keeps what it last drew. Buttons backed by an unset callback stay disabled.
 */
#include "tiling/workspace/panes/CardPanes.h"

#include "git/GraphWalk.h"
#include "tiling/workspace/PaneMemory.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/PaneTexts.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/Ui.h"
#include "views/branches/BranchChips.h"
#include "views/graph/BranchGraphView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace corvant {

// ---- Graph -------------------------------------------------------------------------------------

GraphPane::GraphPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new BranchGraphView(this);
    m_view->setObjectName(QStringLiteral("graph-view-") + id);
    m_view->setAccessibleName(localize(QStringLiteral("graph"), QLocale()));
    m_view->setCommitTapEnabled(true);
    layout->addWidget(m_view);
    host.rememberScroll(id, QStringLiteral("vertical-") + id, m_view->verticalScrollBar());
    connect(m_view, &BranchGraphView::commitTapped, this,
            [this](const GitCommit& commit) { m_host.selectCommit(commit); });
}

void GraphPane::render() {
    const auto& snapshot = m_host.snapshot();
    // With no snapshot the view keeps the graph it last drew and its current row source.
    if (!snapshot)
        return;
    const PaneContext& context = m_host.context();
    // The deleted branches are read again on every render, so a branch deleted since the last one
    // shows at once; an unset callback gives none.
    const QList<DeletedBranchEvent> deleted =
        context.deletedBranches ? context.deletedBranches() : QList<DeletedBranchEvent>{};
    // The graph itself is set on every render; only the row source below is kept when nothing it
    // depends on has changed.
    m_view->setGraph(*snapshot, deleted);
    const QStringList revisions =
        context.graphRevisions ? context.graphRevisions(snapshot->path) : QStringList{};
    // A new walk is needed only when the repository, the revisions or the snapshot's own rows
    // differ from those of the last walk. With no Git service no walk is made and the remembered
    // values are left alone, so the first render that has a service makes one.
    if (!context.git || (snapshot->path == m_walkRepository && revisions == m_walkRevisions &&
                         snapshot->graph == m_walkGraph))
        return;
    m_walkRepository = snapshot->path;
    m_walkRevisions = revisions;
    m_walkGraph = snapshot->graph;
    // The rows after the snapshot's come from one walk like the snapshot's own.
    auto walk = std::make_shared<GraphWalk>(context.git, snapshot->path, revisions);
    // The lambda's copy of the shared pointer keeps the walk alive for as long as the view holds
    // this row source; each call asks the walk for count rows starting at offset.
    m_view->setRowSource([walk](qint64 offset, qint64 count) { return walk->page(offset, count); });
}

// ---- Branches ----------------------------------------------------------------------------------

BranchesPane::BranchesPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    const QLocale loc;
    const PaneContext& context = host.context();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* header = new QHBoxLayout;
    header->addWidget(ui::label(panes::text(u"branches", loc), "strong", this), 1);
    m_merge = ui::button(localize(QStringLiteral("mergeBranch"), loc), context.merge, true, "text");
    m_create = ui::button(localize(QStringLiteral("create"), loc), context.newBranch, true, "text");
    // The graph opens as a window of the workspace, not as a dialog.
    m_graph = ui::button(
        localize(QStringLiteral("graph"), loc),
        [this] { m_host.controller().open(QStringLiteral("graph")); }, true, "text");
    m_graph->setObjectName(QStringLiteral("open-graph-") + id);
    for (QPushButton* button : {m_merge, m_create, m_graph})
        header->addWidget(button);
    layout->addLayout(header);
    m_empty = ui::label(localize(QStringLiteral("noBranchesFound"), loc), "muted", this);
    layout->addWidget(m_empty);
    m_chips = new BranchChips(this);
    m_chips->setObjectName(QStringLiteral("branch-chips-") + id);
    m_chips->setFillsHeight(true);
    layout->addWidget(m_chips, 1);
    host.rememberScroll(id, QStringLiteral("vertical-") + id, m_chips->verticalScrollBar());
    // The busy state and the callback are read when the signal arrives, so a request made while a
    // command runs, or with no callback set, is dropped.
    connect(m_chips, &BranchChips::checkoutRequested, this, [this](const QString& branch) {
        if (!m_host.busy() && m_host.context().checkout)
            m_host.context().checkout(branch);
    });
    connect(m_chips, &BranchChips::deleteRequested, this, [this](const QString& branch) {
        if (!m_host.busy() && m_host.context().deleteBranch)
            m_host.context().deleteBranch(branch);
    });
}

void BranchesPane::render() {
    const auto& snapshot = m_host.snapshot();
    const bool idle = !m_host.busy();
    // Remote branches go to the chips too, but only local ones decide what shows: a snapshot with
    // only remote branches hides the chips and shows the empty label.
    const QList<GitBranch> branches = snapshot ? snapshot->branches : QList<GitBranch>{};
    const bool any = std::any_of(branches.cbegin(), branches.cend(),
                                 [](const GitBranch& branch) { return !branch.remote; });
    m_chips->setBranches(branches);
    m_chips->setBusy(!idle);
    m_chips->setVisible(any);
    m_empty->setVisible(!any);
    // The graph button is never disabled here; merge and new branch need an idle host and a set
    // callback.
    m_merge->setEnabled(idle && m_host.context().merge);
    m_create->setEnabled(idle && m_host.context().newBranch);
}

// ---- Tags --------------------------------------------------------------------------------------

TagsPane::TagsPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    const QLocale loc;
    const PaneContext& context = host.context();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* header = new QHBoxLayout;
    header->addWidget(ui::label(panes::text(u"tags", loc), "strong", this), 1);
    m_create =
        ui::button(localize(QStringLiteral("createTag"), loc), context.createTag, true, "text");
    m_publish =
        ui::button(localize(QStringLiteral("pushTag"), loc), context.publishTag, true, "tonal");
    header->addWidget(m_create);
    header->addWidget(m_publish);
    layout->addLayout(header);
    m_empty = ui::label(localize(QStringLiteral("noTagsYetCreateATagToMark"), loc), "muted", this);
    m_empty->setWordWrap(true);
    layout->addWidget(m_empty);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("tags-list-") + id);
    m_list->setAccessibleName(panes::text(u"tags", loc));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    host.rememberScroll(id, QStringLiteral("vertical-") + id, m_list->verticalScrollBar());
}

void TagsPane::render() {
    const auto& snapshot = m_host.snapshot();
    const QList<GitTag> tags = snapshot ? snapshot->tags : QList<GitTag>{};
    const bool idle = !m_host.busy();
    m_create->setEnabled(idle && m_host.context().createTag);
    // Publishing also needs at least one tag in the snapshot.
    m_publish->setEnabled(idle && m_host.context().publishTag && !tags.isEmpty());
    // While the snapshot says tags are still pending, the empty label says the list is loading
    // rather than that there are no tags.
    m_empty->setText(localize(snapshot && snapshot->tagsPending
                                  ? QStringLiteral("theTagListIsStillLoading")
                                  : QStringLiteral("noTagsYetCreateATagToMark"),
                              QLocale()));
    m_empty->setVisible(tags.isEmpty());
    m_list->setVisible(!tags.isEmpty());
    QStringList rows;
    for (const GitTag& tag : tags)
        rows.append(tag.name + QStringLiteral("  ·  ") + tag.hash);
    QStringList shown;
    for (int i = 0; i < m_list->count(); ++i)
        shown.append(m_list->item(i)->text());
    // The list is rebuilt only when some row text differs, because clearing it on every render
    // would drop the selection and the scroll position.
    if (shown != rows) {
        m_list->clear();
        m_list->addItems(rows);
    }
}

} // namespace corvant
