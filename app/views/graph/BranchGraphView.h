#pragma once

#include "git/DeletedBranchEvent.h"
#include "git/RepositorySnapshot.h"
#include "views/graph/GraphFacts.h"

#include <QAbstractScrollArea>
#include <QHash>

namespace corvant {

// The commit graph of a snapshot: one 88-pixel row per commit (the first 60 of the graph), lanes
// with curved connections, a node per commit, and beside it the subject, short hash, author,
// date and chips. Only the visible rows are painted. Rows react to clicks (and Up/Down/Enter)
// only when commit taps are on; then `commitTapped` carries the row as a GitCommit.
class BranchGraphView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit BranchGraphView(QWidget* parent = nullptr);

    // Replaces what is shown; repaints only when the rows or events differ.
    void setGraph(const RepositorySnapshot& snapshot,
                  const QList<DeletedBranchEvent>& deletedBranches);
    void setGraph(const QList<GitGraphRow>& rows, const QList<DeletedBranchEvent>& deletedBranches);
    void setCommitTapEnabled(bool enabled);
    bool commitTapEnabled() const { return m_tapEnabled; }

    const GraphTimeline& timeline() const { return m_timeline; }
    int graphColumnWidth() const;
    // The row under a viewport point, or -1.
    int rowAt(const QPoint& viewportPoint) const;
    // How far the row's line of chips is scrolled, and how far it can be.
    int chipScroll(int row) const;
    int chipOverflow(int row) const;
    // The selected row when taps are on (keyboard), or -1.
    int currentRow() const { return m_current; }

    QSize sizeHint() const override;

signals:
    void commitTapped(const corvant::GitCommit& commit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateScrollRange();
    void tap(int row);
    void ensureVisible(int row);

    QList<GitGraphRow> m_sourceRows;
    QList<DeletedBranchEvent> m_events;
    GraphTimeline m_timeline;
    bool m_tapEnabled = false;
    int m_hover = -1;
    int m_current = -1;
    QHash<int, int> m_chipScroll; // row → pixels scrolled
};

} // namespace corvant
