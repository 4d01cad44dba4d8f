#pragma once

#include "git/RepositorySnapshot.h"
#include "tiling/workspace/panes/Pane.h"
#include "ui/async/Async.h"

#include <functional>

class QPushButton;
class QStackedWidget;

namespace corvant {

class CommitListModel;
class CommitListView;
class FeatureLoadError;
class GitService;

// Loads history pages of 100 until `limit` commits are there or a page comes back short,
// starting after `prefix` (the commits loaded before). Returns the list and whether the last page
// was full (more may come). Runs on a background thread.
struct HistoryPages {
    static constexpr int pageSize = 100;
    QList<GitCommit> commits;
    bool hasMore = false;
    static HistoryPages load(const std::function<QList<GitCommit>(qint64 limit, qint64 skip)>& page,
                             QList<GitCommit> prefix, int limit);
};

// The commits of the repository, newest first, a hundred at a time with a button for more.
// Choosing a commit highlights it and shows it in the diff window; each row's menu offers revert
// and reset to the commit.
class HistoryPane : public Pane {
    Q_OBJECT
public:
    HistoryPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    CommitListView* view() const { return m_view; }
    CommitListModel* model() const { return m_model; }
    QPushButton* loadMoreButton() const { return m_more; }
    bool loading() const { return m_loading; }
    void loadMore();

signals:
    void loaded();

protected:
    void render() override;
    void busyChanged() override {}

private:
    void start(const QList<GitCommit>& prefix);
    void show(const HistoryPages& pages);
    void choose(int row);
    void showActions(int row, const QPoint& at);
    void highlight();

    LatestOnly m_load{this};
    bool m_loading = false;
    bool m_loadedOnce = false;
    int m_generation = -1;
    QString m_repository;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_progress = nullptr;
    FeatureLoadError* m_error = nullptr;
    QWidget* m_listPage = nullptr;
    CommitListModel* m_model = nullptr;
    CommitListView* m_view = nullptr;
    QPushButton* m_more = nullptr;
};

} // namespace corvant
