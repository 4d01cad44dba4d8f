#pragma once

#include "git/RepositorySnapshot.h"
#include "tiling/workspace/panes/Pane.h"

#include <QStringList>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace corvant {

class BranchChips;
class BranchGraphView;
class GraphWalk;

// The commit graph of the snapshot with the branches deleted from within the program, deeper
// pages read as the user scrolls; choosing a commit shows it in the diff window.
class GraphPane : public Pane {
    Q_OBJECT
public:
    GraphPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    BranchGraphView* view() const { return m_view; }

protected:
    void render() override;
    void busyChanged() override {}

private:
    BranchGraphView* m_view = nullptr;
    // What the running walk was made for: a new snapshot or other revisions start another.
    QString m_walkRepository;
    QStringList m_walkRevisions;
    QList<GitGraphRow> m_walkGraph;
};

// The local branches as the dashboard's chips (the current one marked by a sign and bold text),
// with new branch, merge and the graph window. Enter or a click switches to a branch; Delete or
// its mark deletes it, through the same confirmation as on the dashboard.
class BranchesPane : public Pane {
    Q_OBJECT
public:
    BranchesPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    BranchChips* chips() const { return m_chips; }

protected:
    void render() override;

private:
    QPushButton* m_merge = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_graph = nullptr;
    QLabel* m_empty = nullptr;
    BranchChips* m_chips = nullptr;
};

// The tags, one row each (only the visible rows are drawn), with create and publish.
class TagsPane : public Pane {
    Q_OBJECT
public:
    TagsPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }

protected:
    void render() override;

private:
    QPushButton* m_create = nullptr;
    QPushButton* m_publish = nullptr;
    QLabel* m_empty = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace corvant
