#pragma once

#include "git/RepositorySnapshot.h"
#include "ui/async/Async.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QList>
#include <QString>

#include <functional>

class QStackedWidget;
class QVBoxLayout;

namespace corvant {

class CommitListModel;
class CommitListView;
namespace ui {
class ActionMenu;
}

// The current branch's commits, loaded a page at a time (by the "load more" button below the
// list, or by scrolling to its end), each with its changes, a revert and a rollback. Revert and
// rollback are offered only when `canRewrite` (a clean working tree, no merge or revert in
// progress). Deletes itself when closed; show it with open().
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

    const QList<GitCommit>& commits() const;
    CommitListView* list() const { return m_view; }
    // The actions menu made ready for the commit of `row` (not shown).
    ui::ActionMenu* actionsFor(int row);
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
    void showActions(int row, const QPoint& at);
    void viewChanges(int row);
    QWidget* footer();
    bool narrow() const;

    PageLoader m_loader;
    bool m_canRewrite = false;
    CommitAction m_viewChanges;
    CommitAction m_revert;
    CommitAction m_reset;

    bool m_loading = false;
    bool m_hasMore = true;
    QString m_error;
    LatestOnly m_load{this};

    CommitListModel* m_model = nullptr;
    CommitListView* m_view = nullptr;
    QStackedWidget* m_body = nullptr; // the list, or the empty text or progress instead of it
    QWidget* m_placeholder = nullptr;
    QVBoxLayout* m_footer = nullptr;
    ui::ActionMenu* m_menu = nullptr;
    GitCommit m_menuCommit; // the commit the menu acts on
};

} // namespace corvant
