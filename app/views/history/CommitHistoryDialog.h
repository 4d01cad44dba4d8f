#pragma once

#include "git/RepositorySnapshot.h"
#include "ui/async/Async.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QList>
#include <QString>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace corvant {

// The current branch's commits, loaded a page at a time, each with its changes, a revert and a
// rollback. Revert and rollback are offered only when `canRewrite` (a clean working tree, no
// merge or revert in progress). Deletes itself when closed; show it with open().
class CommitHistoryDialog : public KeyboardDialog {
    Q_OBJECT
public:
    // Reads `count` commits after the first `offset`; runs on a background thread and may throw.
    using PageLoader = std::function<QList<GitCommit>(qint64 offset, qint64 count)>;
    // Receives the chosen commit and this dialog, which asked.
    using CommitAction = std::function<void(const GitCommit&, QWidget* asking)>;

    static constexpr int pageSize = 100;

    CommitHistoryDialog(PageLoader loader, bool canRewrite, CommitAction viewChanges,
                        CommitAction revert, CommitAction reset, QWidget* parent = nullptr);

    // Loads the next page unless one is loading or the last page was short.
    void loadMore();

    const QList<GitCommit>& commits() const { return m_commits; }
    bool loading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    QString lastError() const { return m_error; }

signals:
    // A page load ended (with or without commits, or with an error).
    void pageLoaded();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    QWidget* commitRow(const GitCommit& commit);
    QWidget* footer();
    bool narrow() const;

    PageLoader m_loader;
    bool m_canRewrite = false;
    CommitAction m_viewChanges;
    CommitAction m_revert;
    CommitAction m_reset;

    QList<GitCommit> m_commits;
    bool m_loading = false;
    bool m_hasMore = true;
    QString m_error;
    LatestOnly m_load{this};
    bool m_renderedNarrow = false;

    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
};

} // namespace corvant
