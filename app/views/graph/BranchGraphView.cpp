/*
 * Paints a commit graph as fixed-height rows in a vertical scroll area, with lanes on the left and
 * each row's details beside them. Rows start as the snapshot's first GraphTimeline::rowLimit.
 * While a row source is set and the view is scrolled near the bottom, more pages are fetched one
 * at a time, and the timeline is rebuilt from the grown row list. Hover and current-row
 * highlights, keyboard moves and commitTapped work only while taps are enabled. A sideways wheel
 * turn scrolls one row's chips, and each row's offset is kept in m_chipScroll.
 */
#include "views/graph/BranchGraphView.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "views/graph/GraphDetails.h"
#include "views/graph/GraphPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace corvant {

BranchGraphView::BranchGraphView(QWidget* parent)
    : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("branch-graph"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    connect(Theme::instance(), &Theme::changed, viewport(), qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { loadMoreIfNear(); });
}

void BranchGraphView::setGraph(const RepositorySnapshot& snapshot,
                               const QList<DeletedBranchEvent>& deletedBranches) {
    setGraph(snapshot.graph, deletedBranches);
}

void BranchGraphView::setGraph(const QList<GitGraphRow>& rows,
                               const QList<DeletedBranchEvent>& deletedBranches) {
    // m_sourceRows holds this capped list only to compare it with the next call; m_rows grows as
    // pages arrive.
    const QList<GitGraphRow> limited = rows.mid(0, GraphTimeline::rowLimit);
    // The same first rows keep the deeper ones loaded after them.
    if (limited == m_sourceRows && deletedBranches == m_events && !m_timeline.rows.isEmpty())
        return;
    m_sourceRows = limited;
    m_rows = limited;
    m_events = deletedBranches;
    // Any page still loading was requested for the old rows. It is dropped and the loading flag is
    // cleared so that a new request can start.
    m_load.drop();
    m_loading = false;
    // A snapshot with fewer rows than it may hold has the whole walk.
    m_exhausted = limited.size() < GraphTimeline::rowLimit;
    m_timeline = GraphTimeline::build(limited, deletedBranches);
    m_chipScroll.clear();
    m_hover = -1;
    // The current row survives only while it still indexes a row; -1 stays -1.
    m_current = m_current < m_timeline.rows.size() ? m_current : -1;
    updateScrollRange();
    viewport()->update();
    loadMoreIfNear();
}

void BranchGraphView::setRowSource(RowSource source) {
    // A new source makes the request pending from the old source obsolete.
    m_source = std::move(source);
    m_load.drop();
    m_loading = false;
    loadMoreIfNear();
}

void BranchGraphView::loadMoreIfNear() {
    // No request is made without a source, while one is running, after the end was reached, before
    // any rows exist, or while the view is hidden. showEvent calls this again once the view is
    // visible.
    if (!m_source || m_loading || m_exhausted || m_rows.isEmpty() || !isVisible())
        return;
    const QScrollBar* bar = verticalScrollBar();
    // A page is due only when the scroll value is within four row heights of its maximum.
    if (bar->value() < bar->maximum() - 4 * graph::rowHeight)
        return;
    m_loading = true;
    // The next page starts right after the rows held so far. The source is copied into the task,
    // so a later setRowSource does not change a running request.
    const qint64 offset = m_rows.size();
    m_load.run<QList<GitGraphRow>>([source = m_source, offset] { return source(offset, pageSize); },
                                   [this](Outcome<QList<GitGraphRow>> page) {
                                       m_loading = false;
                                       // A failure ends the paging quietly: the rows shown stay.
                                       if (!page.ok() || page.value->size() < pageSize)
                                           m_exhausted = true;
                                       if (page.ok() && !page.value->isEmpty()) {
                                           // A commit made since the snapshot may shift the walk:
                                           // no row twice.
                                           for (GitGraphRow& row : *page.value) {
                                               // Rows are looked up in the timeline built before
                                               // this page, so only hashes already shown are
                                               // skipped.
                                               if (!m_timeline.rowIndex.contains(row.hash))
                                                   m_rows.append(std::move(row));
                                           }
                                           // The rebuild resets the scroll range, so the value is
                                           // saved first and restored afterwards to keep the same
                                           // rows in view.
                                           const int scrolled = verticalScrollBar()->value();
                                           m_timeline = GraphTimeline::build(
                                               m_rows, m_events, static_cast<int>(m_rows.size()));
                                           updateScrollRange();
                                           verticalScrollBar()->setValue(scrolled);
                                           viewport()->update();
                                       }
                                       emit rowsLoaded();
                                       // Calling again lets a view that is still near the bottom
                                       // keep paging until it scrolls away or the walk is
                                       // exhausted.
                                       loadMoreIfNear();
                                   });
}

void BranchGraphView::setCommitTapEnabled(bool enabled) {
    m_tapEnabled = enabled;
    // The view takes keyboard focus only while taps are enabled.
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    viewport()->setCursor(Qt::ArrowCursor);
    viewport()->update();
}

int BranchGraphView::graphColumnWidth() const {
    return graph::columnWidth(std::max(1, m_timeline.laneCount));
}

QSize BranchGraphView::sizeHint() const {
    const int rows = static_cast<int>(m_timeline.rows.size());
    // The height is the total of all rows, clamped between 120 pixels and six rows.
    return {graph::unboundedWidth, std::clamp(rows * graph::rowHeight, 120, 6 * graph::rowHeight)};
}

int BranchGraphView::rowAt(const QPoint& point) const {
    // Adding the scroll value turns a viewport y into a content y. The row is that y divided by
    // the row height, or -1 above the content or past the last row.
    const int y = point.y() + verticalScrollBar()->value();
    if (y < 0)
        return -1;
    const int row = y / graph::rowHeight;
    return row < m_timeline.rows.size() ? row : -1;
}

void BranchGraphView::updateScrollRange() {
    const int total = static_cast<int>(m_timeline.rows.size()) * graph::rowHeight;
    // The maximum is the content height minus the viewport height, never below 0, so content
    // shorter than the viewport does not scroll. One step moves a quarter of a row.
    verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(graph::rowHeight / 4);
}

void BranchGraphView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // Rows may be due once the view is shown, because loadMoreIfNear does nothing while it is
    // hidden.
    loadMoreIfNear();
}

void BranchGraphView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    // A resize changes the scroll maximum, which can bring the bottom near.
    loadMoreIfNear();
}

void BranchGraphView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
}

void BranchGraphView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const ThemeColors& colors = Theme::colors();
    if (m_timeline.rows.isEmpty()) {
        painter.setFont(Theme::uiFont(style::fontSmall));
        painter.setPen(colors.onSurfaceVariant);
        painter.drawText(
            viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap,
            localize(QStringLiteral("branchHistoryWillAppearAfterTheFirstCommit"), locale()));
        return;
    }
    const int offset = verticalScrollBar()->value();
    // The dirty rectangle is moved into content coordinates, and the painter is then translated so
    // that rows draw at their content positions.
    const QRect exposed = event->rect().translated(0, offset);
    // For example, with the scroll one row down and only the viewport's first row exposed,
    // firstRow and lastRow are both 1.
    const int firstRow = std::max(0, exposed.top() / graph::rowHeight);
    const int lastRow = std::min<int>(static_cast<int>(m_timeline.rows.size()) - 1,
                                      exposed.bottom() / graph::rowHeight);
    painter.translate(0, -offset);
    painter.setClipRect(exposed);

    if (m_tapEnabled) {
        for (int highlighted : {m_hover, m_current}) {
            if (highlighted < firstRow || highlighted > lastRow)
                continue;
            QColor fill = colors.onSurface;
            // The current row is tinted darker only while the view has focus; otherwise it gets
            // the same tint as the hover row.
            fill.setAlphaF(highlighted == m_current && hasFocus() ? 0.10f : 0.05f);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(2, highlighted * graph::rowHeight + 2,
                                           viewport()->width() - 4, graph::rowHeight - 4),
                                    style::boxRadius, style::boxRadius);
        }
    }

    paintGraph(painter, m_timeline, graphPalette(colors), graphLineColor(colors), firstRow,
               lastRow);
    const int detailsLeft = graphColumnWidth();
    for (int row = firstRow; row <= lastRow; ++row) {
        const QRect area(detailsLeft, row * graph::rowHeight,
                         std::max(0, viewport()->width() - detailsLeft - style::spacingM),
                         graph::rowHeight);
        // Each row's details are shifted by that row's chip scroll, or 0 when none is stored.
        graphDetails::paint(painter, area, m_timeline.rows[row], m_timeline.facts[row], colors,
                            locale(), m_chipScroll.value(row));
    }
}

int BranchGraphView::chipOverflow(int row) const {
    if (row < 0 || row >= m_timeline.rows.size())
        return 0;
    // The overflow is how far the chips are wider than the space right of the graph column, less
    // the margin. It is 0 for a row out of range, so such a row never scrolls sideways.
    const int available = viewport()->width() - graphColumnWidth() - style::spacingM;
    return std::max(
        0, graphDetails::chipsWidth(m_timeline.rows[row], m_timeline.facts[row], locale()) -
               available);
}

void BranchGraphView::wheelEvent(QWheelEvent* event) {
    // A sideways turn (or Shift with the wheel) over a row scrolls that row's chips.
    const QPoint delta = event->angleDelta();
    const int sideways = delta.x() != 0                           ? delta.x()
                         : event->modifiers() & Qt::ShiftModifier ? delta.y()
                                                                  : 0;
    const int row = rowAt(event->position().toPoint());
    const int overflow = chipOverflow(row);
    // Vertical turns, positions off any row, and rows whose chips fit are all passed on to normal
    // scrolling.
    if (sideways == 0 || overflow == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // The chips move by a third of the turn, kept within 0 to overflow. For example, one standard
    // notch of 120 moves them 40 pixels.
    const int next = std::clamp(m_chipScroll.value(row) - sideways / 3, 0, overflow);
    // A row back at offset 0 is removed, so the map holds only rows that are scrolled.
    if (next == 0)
        m_chipScroll.remove(row);
    else
        m_chipScroll.insert(row, next);
    viewport()->update();
    event->accept();
}

int BranchGraphView::chipScroll(int row) const {
    return m_chipScroll.value(row);
}

void BranchGraphView::mouseMoveEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseMoveEvent(event);
    if (!m_tapEnabled)
        return;
    const int row = rowAt(event->position().toPoint());
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (row != m_hover) {
        m_hover = row;
        viewport()->update();
    }
}

void BranchGraphView::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    if (m_hover >= 0) {
        m_hover = -1;
        viewport()->update();
    }
}

void BranchGraphView::mouseReleaseEvent(QMouseEvent* event) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    if (!m_tapEnabled || event->button() != Qt::LeftButton)
        return;
    const int row = rowAt(event->position().toPoint());
    if (row >= 0) {
        // Only a left-button release over a row makes that row current and emits the tap.
        m_current = row;
        tap(row);
    }
}

void BranchGraphView::keyPressEvent(QKeyEvent* event) {
    if (!m_tapEnabled || m_timeline.rows.isEmpty()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int last = static_cast<int>(m_timeline.rows.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Down:
        // From no current row (-1), both Down and Up land on row 0.
        m_current = std::min(last, m_current + 1);
        break;
    case Qt::Key_Up:
        m_current = std::max(0, m_current - 1);
        break;
    case Qt::Key_Home:
        m_current = 0;
        break;
    case Qt::Key_End:
        m_current = last;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter taps the current row without scrolling or repainting, and does nothing when there
        // is no current row.
        if (m_current >= 0)
            tap(m_current);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    ensureVisible(m_current);
    viewport()->update();
}

void BranchGraphView::ensureVisible(int row) {
    QScrollBar* bar = verticalScrollBar();
    const int top = row * graph::rowHeight;
    // Scrolls only as far as needed: a row above the viewport is aligned to its top, a row below
    // to its bottom, and a visible row leaves the scroll unchanged.
    if (top < bar->value())
        bar->setValue(top);
    else if (top + graph::rowHeight > bar->value() + viewport()->height())
        bar->setValue(top + graph::rowHeight - viewport()->height());
}

void BranchGraphView::tap(int row) {
    const GitGraphRow& source = m_timeline.rows[row];
    // The emitted commit carries only the row's hash, subject, author and date.
    emit commitTapped(GitCommit{source.hash, source.subject, source.author, source.date});
}

} // namespace corvant
