#pragma once

#include "git/DeletedBranchEvent.h"
#include "git/RepositorySnapshot.h"
#include "views/graph/GraphFacts.h"

#include "ui/async/Async.h"

#include <QAbstractScrollArea>
#include <QHash>

#include <functional>

namespace corvant {

// The commit graph of a snapshot: one 88-pixel row per commit (the first 60 of the graph), lanes
// with curved connections, a node per commit, and beside it the subject, short hash, author,
// date and chips. Only the visible rows are painted. With a row source, scrolling near the end
// loads the rows after them, a page at a time, and the lanes go on into them. Rows react to clicks
// (and Up/Down/Enter) only when commit taps are on; then `commitTapped` carries the row as a
// GitCommit.
class BranchGraphView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit BranchGraphView(QWidget* parent = nullptr);

    // Replaces what is shown; repaints only when the rows or events differ.
    void setGraph(const RepositorySnapshot& snapshot,
                  const QList<DeletedBranchEvent>& deletedBranches);
    void setGraph(const QList<GitGraphRow>& rows, const QList<DeletedBranchEvent>& deletedBranches);
    // Gives rows [offset, offset + count) of the same walk as the snapshot's graph; called on a
    // background thread, may throw.
    using RowSource = std::function<QList<GitGraphRow>(qint64 offset, qint64 count)>;
    static constexpr int pageSize = 200;
    void setRowSource(RowSource source);
    bool loadingRows() const { return m_loading; }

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
    // A page of deeper rows arrived (or the source had no more).
    void rowsLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateScrollRange();
    // Loads the next page when the end of the rows is near and more may come.
    void loadMoreIfNear();
    void tap(int row);
    void ensureVisible(int row);

    QList<GitGraphRow> m_sourceRows; // the snapshot's
    QList<GitGraphRow> m_rows;       // the snapshot's and those loaded after them
    RowSource m_source;
    bool m_loading = false;
    bool m_exhausted = false;
    LatestOnly m_load{this};
    QList<DeletedBranchEvent> m_events;
    GraphTimeline m_timeline;
    bool m_tapEnabled = false;
    int m_hover = -1;
    int m_current = -1;
    QHash<int, int> m_chipScroll; // row → pixels scrolled
};

} // namespace corvant
