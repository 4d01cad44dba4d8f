/*
 * Paints the lane part of the commit graph from a GraphTimeline: the connecting edges first, then
 * the nodes over them, so nodes cover the edge ends. Positions come from graph::nodeCentre: row
 * i's node is at y = i·88 + 44 and lane n at x = n·26 + 13. Callers pass the range of rows in
 * view, and both passes skip work that cannot touch it. Colours are taken from a palette cycled by
 * lane index.
 */
#include "views/graph/GraphPainter.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace corvant {

QList<QColor> graphPalette(const ThemeColors& colors) {
    // The theme's primary colour is put first, so lane 0 is drawn in it.
    QList<QColor> palette{colors.primary};
    for (unsigned argb : style::graphLaneColors)
        palette.append(QColor::fromRgba(argb));
    return palette;
}

QColor graphLineColor(const ThemeColors& colors) {
    return colors.outlineVariant.isValid() ? colors.outlineVariant : colors.onSurface;
}

namespace {

QColor laneColor(const QList<QColor>& palette, int lane) {
    // The palette is cycled by modulo; paintGraph returns early on an empty palette, which keeps
    // this from dividing by zero. With six entries, lane 7 uses entry 1.
    return palette[lane % palette.size()];
}

void paintEdges(QPainter& painter, const GraphTimeline& t, const QList<QColor>& palette,
                int firstRow, int lastRow) {
    // Stubs for missing parents are capped at this height, the bottom of the last row.
    const double canvasHeight = t.rows.size() * graph::rowHeight;
    for (int i = 0; i < t.rows.size(); ++i) {
        // The loop starts at row 0 rather than firstRow because an edge from a child above the
        // view can reach a parent inside it; rows past lastRow are skipped as children.
        if (i > lastRow)
            break;
        const GitGraphRow& row = t.rows[i];
        const int lane = t.lanes[i];
        const QPointF centre = graph::nodeCentre(lane, i);
        const double bottom = centre.y() + graph::rowHeight / 2.0;
        for (int k = 0; k < row.parents.size(); ++k) {
            const auto parentRow = t.rowIndex.constFind(row.parents[k]);
            if (parentRow == t.rowIndex.cend()) {
                // A parent outside the rows gets a stub only if it is the first parent and its
                // child row is at or after firstRow.
                if (k != 0 || i < firstRow)
                    continue;
                painter.setPen(QPen(laneColor(palette, lane), graph::strokeWidth, Qt::SolidLine,
                                    Qt::RoundCap));
                painter.drawLine(centre, QPointF(centre.x(), std::min(bottom, canvasHeight)));
                continue;
            }
            const int j = parentRow.value();
            // An edge runs down to its parent's row, so one whose parent lies above firstRow lies
            // wholly above the painted rows.
            if (j < firstRow)
                continue; // the whole edge lies above the painted rows
            const QPointF parent = graph::nodeCentre(t.lanes[j], j);
            const int edgeLane =
                t.edgeLanes.value(GraphLayout::edgeKey(row.hash, row.parents[k]), lane);
            const double xe = edgeLane * graph::laneWidth + graph::laneWidth / 2.0;
            const double parentTop = parent.y() - graph::rowHeight / 2.0;
            // The path curves from the child node into the edge lane by the bottom of the child's
            // row, runs straight down to the top of the parent's row, then curves into the parent
            // node; 22 px sets the curve's bend. Child lane 0 in row 0 with edge lane 1 starts at
            // (13, 44) and reaches (39, 88).
            QPainterPath path(centre);
            path.cubicTo(QPointF(centre.x(), centre.y() + 22), QPointF(xe, bottom - 22),
                         QPointF(xe, bottom));
            path.lineTo(xe, parentTop);
            path.cubicTo(QPointF(xe, parent.y() - 22), QPointF(parent.x(), parent.y() - 22),
                         parent);
            painter.setPen(QPen(laneColor(palette, edgeLane), graph::strokeWidth, Qt::SolidLine,
                                Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
    }
}

void paintNodes(QPainter& painter, const GraphTimeline& t, const QList<QColor>& palette,
                const QColor& lineColor, int firstRow, int lastRow) {
    // The row range is clamped to the rows that exist, at both ends.
    const int last = std::min<int>(lastRow, static_cast<int>(t.rows.size()) - 1);
    for (int i = std::max(0, firstRow); i <= last; ++i) {
        const QPointF centre = graph::nodeCentre(t.lanes[i], i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(laneColor(palette, t.lanes[i]));
        // Merge commits get a rounded square, others a circle; both get the same ring.
        if (t.rows[i].parents.size() > 1) {
            const double h = graph::mergeHalfSide;
            painter.drawRoundedRect(QRectF(centre.x() - h, centre.y() - h, 2 * h, 2 * h),
                                    graph::mergeCorner, graph::mergeCorner);
        } else {
            painter.drawEllipse(centre, graph::nodeRadius, graph::nodeRadius);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(lineColor, graph::ringWidth));
        painter.drawEllipse(centre, graph::ringRadius, graph::ringRadius);
    }
}

} // namespace

void paintGraph(QPainter& painter, const GraphTimeline& timeline, const QList<QColor>& palette,
                const QColor& lineColor, int firstRow, int lastRow) {
    if (timeline.rows.isEmpty() || palette.isEmpty())
        return;
    // Saving and restoring keeps antialiasing and pens from leaking to the caller's later
    // painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintEdges(painter, timeline, palette, firstRow, lastRow);
    paintNodes(painter, timeline, palette, lineColor, firstRow, lastRow);
    painter.restore();
}

} // namespace corvant
