/*
 * Loads a repository's commit history in pages and shows it as a compact list with a button for
 * more. HistoryPages::load runs off the UI thread and asks a callback for pages until a limit is
 * reached or a page comes back short. The pane switches a stack between a progress bar, an error
 * view with a retry, and the list. render either restarts the load or only moves the highlight.
 * loadMore raises the limit kept in the window's memory and loads again with the rows already
 * shown as the prefix, and show appends only the new tail when it can. Choosing a row writes the
 * commit to the memory and routes it to the diff window.
 */
#include "tiling/workspace/panes/HistoryPane.h"

#include "git/GitService.h"
#include "tiling/workspace/PaneMemory.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/PaneTexts.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/FeatureLoadError.h"
#include "ui/widgets/Ui.h"
#include "views/history/CommitListModel.h"
#include "views/history/CommitListView.h"

#include <QCursor>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvant {

// Each request skips the rows already held, so a prefix is never fetched again. Example: with 100
// rows in the prefix and a limit of 200, there is one call, page(100, 100). If it returns 100
// rows, the list has 200 and more may come; if it returns 37, the list has 137 and the loop stops.
HistoryPages
HistoryPages::load(const std::function<QList<GitCommit>(qint64 limit, qint64 skip)>& page,
                   QList<GitCommit> prefix, int limit) {
    HistoryPages result;
    result.commits = std::move(prefix);
    // Nothing to load when the earlier pages already reach the limit: more may still come.
    result.hasMore = true;
    while (result.commits.size() < limit) {
        // A whole page is asked for, not just the rest up to the limit, so the list can pass the
        // limit by less than one page.
        const QList<GitCommit> next = page(pageSize, result.commits.size());
        result.commits.append(next);
        // A page of exactly pageSize still counts as full even if it was the last one. The next
        // load then gets an empty page and turns hasMore off.
        result.hasMore = next.size() == pageSize;
        if (!result.hasMore)
            break;
    }
    return result;
}

HistoryPane::HistoryPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    auto* progress = new QProgressBar(this);
    // A range of 0 to 0 makes the progress bar show a busy indicator instead of a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setAccessibleName(localize(QStringLiteral("loading"), QLocale()));
    m_progress = new QWidget(this);
    auto* progressLayout = new QVBoxLayout(m_progress);
    progressLayout->addStretch(1);
    progressLayout->addWidget(progress);
    progressLayout->addStretch(1);
    m_stack->addWidget(m_progress);

    // The retry clears m_loadedOnce and starts from an empty prefix, so the whole history is read
    // again. The error text also goes to the host's error log under this window's id.
    m_error = new FeatureLoadError(
        {},
        [this] {
            m_loadedOnce = false;
            start({});
        },
        [this](const QString& text) { m_host.report(m_id, text); }, this);
    m_stack->addWidget(m_error);

    m_listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // Rows as narrow as a window: the short hash and the author under the subject.
    m_model = new CommitListModel(this);
    m_model->setShortMeta(true);
    m_view = new CommitListView(m_model, m_listPage);
    m_view->setObjectName(QStringLiteral("history-list-") + id);
    m_view->setCompact(true);
    m_view->setAccessibleName(panes::text(u"history", QLocale()));
    listLayout->addWidget(m_view, 1);
    m_more = ui::button(
        localize(QStringLiteral("loadMore"), QLocale()), [this] { loadMore(); }, true, "text");
    m_more->setObjectName(QStringLiteral("load-more-") + id);
    listLayout->addWidget(m_more, 0, Qt::AlignHCenter);
    m_stack->addWidget(m_listPage);
    // The list's scroll position is kept in the window's memory under "history-<id>", so a rebuilt
    // window goes back to it.
    host.rememberScroll(id, QStringLiteral("history-") + id, m_view->verticalScrollBar());

    // clicked gives only the index, so the cursor position is mapped into the viewport to tell
    // whether the actions part of the row was hit. A click there must open the menu, not choose
    // the commit.
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (m_view->partAt(m_view->viewport()->mapFromGlobal(QCursor::pos())) !=
            CommitListView::Part::Actions)
            choose(index.row());
    });
    connect(m_view, &CommitListView::viewRequested, this, [this](int row) { choose(row); });
    connect(m_view, &CommitListView::actionsRequested, this, &HistoryPane::showActions);
}

// The first load, a different repository, or a new memory generation all start a fresh load. Any
// other redraw, for example a commit routed from elsewhere, keeps the loaded rows and only moves
// the highlight.
void HistoryPane::render() {
    const QString repository = m_host.repository();
    const int generation = memory().generation;
    // A new snapshot or a released memory loads again; a routed selection only highlights.
    if (!m_loadedOnce || repository != m_repository || generation != m_generation) {
        m_repository = repository;
        start({});
        return;
    }
    highlight();
}

// Without a Git service or a repository this returns at once and leaves the current view as it is.
// The generation and m_loadedOnce are set before the job runs, so a render that comes during the
// load does not start a second one.
void HistoryPane::start(const QList<GitCommit>& prefix) {
    const std::shared_ptr<const GitService> git = m_host.context().git;
    if (!git || m_repository.isEmpty())
        return;
    PaneMemory& m = memory();
    m_generation = m.generation;
    m_loadedOnce = true;
    m_loading = true;
    // Only a fresh load hides the list; "load more" keeps the current rows visible while the next
    // page comes.
    if (prefix.isEmpty())
        m_stack->setCurrentWidget(m_progress);
    m_more->setEnabled(false);
    const QString repository = m_repository;
    // The limit kept in memory lets a rebuilt window load as many rows as were shown before, and
    // it is never less than one page.
    const int limit = std::max(m.historyLimit, HistoryPages::pageSize);
    // The job captures only copies and the shared Git service, never this pane, because it runs
    // off the UI thread.
    m_load.run<HistoryPages>(
        [git, repository, prefix, limit] {
            return HistoryPages::load(
                [&](qint64 count, qint64 skip) {
                    return git->loadHistory(repository, count, skip);
                },
                prefix, limit);
        },
        [this, generation = m_generation](Outcome<HistoryPages> outcome) {
            m_loading = false;
            m_more->setEnabled(true);
            if (!outcome.ok()) {
                m_error->setError(outcome.error);
                m_stack->setCurrentWidget(m_error);
                emit loaded();
                return;
            }
            // A release since the start: the page count is not this memory's any more.
            if (memory().generation == generation)
                memory().historyHasMore = outcome.value->hasMore;
            show(*outcome.value);
        });
}

// If the loaded list begins with exactly the rows on screen, only the tail is appended, so the
// selection and scroll stay put. Example: 100 rows shown and 200 loaded with the same first 100
// means 100 rows are appended. If a new commit came in at the top, the prefix no longer matches
// and a fresh model replaces the old one.
void HistoryPane::show(const HistoryPages& pages) {
    const int kept = m_model->rowCount();
    if (pages.commits.size() >= kept && pages.commits.mid(0, kept) == m_model->commits()) {
        m_model->append(pages.commits.mid(kept));
    } else {
        auto* fresh = new CommitListModel(this);
        fresh->setShortMeta(true);
        fresh->append(pages.commits);
        // The view is moved to the new model before the old one is scheduled for deletion, so it
        // never points at a deleted model.
        m_view->setModel(fresh);
        m_model->deleteLater();
        m_model = fresh;
    }
    // The button follows the memory's own flag, which start updates only while the generation is
    // unchanged.
    m_more->setVisible(memory().historyHasMore);
    m_stack->setCurrentWidget(m_listPage);
    highlight();
    emit loaded();
}

// A second request during a load is ignored. Example: with 100 rows the limit becomes 200, and
// with the current rows as prefix only the next page is fetched.
void HistoryPane::loadMore() {
    if (m_loading)
        return;
    PaneMemory& m = memory();
    m.historyLimit = m_model->rowCount() + HistoryPages::pageSize;
    start(m_model->commits());
}

// Matches by hash over the loaded rows only. If the chosen commit is not loaded yet, nothing is
// highlighted.
void HistoryPane::highlight() {
    const auto& chosen = memory().commit;
    if (!chosen)
        return;
    const QList<GitCommit>& commits = m_model->commits();
    for (int row = 0; row < commits.size(); ++row) {
        if (commits[row].hash == chosen->hash) {
            m_view->setCurrentIndex(m_model->index(row, 0));
            return;
        }
    }
}

// The commit is stored in this window's memory before it is routed, so the highlight survives a
// redraw.
void HistoryPane::choose(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const GitCommit commit = m_model->commits().at(row);
    memory().commit = commit;
    highlight();
    m_host.selectCommit(commit);
}

void HistoryPane::showActions(int row, const QPoint& at) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    const GitCommit commit = m_model->commits().at(row);
    const auto& snapshot = m_host.snapshot();
    // History-changing actions need an idle host and a snapshot that exists and is clean, with no
    // merge or revert in progress.
    const bool allowed = !m_host.busy() && snapshot && snapshot->clean &&
                         !snapshot->mergeInProgress && !snapshot->revertInProgress;
    const QLocale loc = locale();
    auto* menu = new QMenu(this);
    // The menu is created for each request and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setTitle(panes::text(u"commitActions", loc));
    menu->setAccessibleName(panes::text(u"commitActions", loc));
    const PaneContext& context = m_host.context();
    QAction* revert = menu->addAction(panes::text(u"revert", loc));
    revert->setEnabled(allowed && context.revertCommit);
    // The command is looked up again when the action fires, and the action runs nothing if the
    // command is unset by then.
    connect(revert, &QAction::triggered, this, [this, commit] {
        if (m_host.context().revertCommit)
            m_host.context().revertCommit(commit);
    });
    QAction* reset = menu->addAction(panes::text(u"resetToCommit", loc));
    reset->setEnabled(allowed && context.rollbackCommit);
    connect(reset, &QAction::triggered, this, [this, commit] {
        if (m_host.context().rollbackCommit)
            m_host.context().rollbackCommit(commit);
    });
    menu->popup(at);
}

} // namespace corvant
