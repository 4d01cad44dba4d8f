#pragma once

#include "views/graph/GraphFacts.h"

#include <QColor>
#include <QList>
#include <QPointF>

class QPainter;

namespace corvant {

struct ThemeColors;

// Geometry of the commit graph, in pixels.
namespace graph {
inline constexpr int rowHeight = 88;
inline constexpr int laneWidth = 26;
inline constexpr int columnPadding = 22;
inline constexpr int unboundedWidth = 900;
inline constexpr double strokeWidth = 2.5;
inline constexpr double nodeRadius = 5.5;
inline constexpr double mergeHalfSide = 6;
inline constexpr double mergeCorner = 2;
inline constexpr double ringRadius = 7.5;
inline constexpr double ringWidth = 1.5;

inline int columnWidth(int laneCount) {
    return laneCount * laneWidth + columnPadding;
}
inline QPointF nodeCentre(int lane, int row) {
    return {lane * laneWidth + laneWidth / 2.0, row * rowHeight + rowHeight / 2.0};
}
} // namespace graph

// Lane colours: the theme's primary colour, then five fixed colours; lane n uses entry n mod 6.
QList<QColor> graphPalette(const ThemeColors& colors);
// The colour of node rings.
QColor graphLineColor(const ThemeColors& colors);

// Draws the edges, then the nodes, in content coordinates (row 0 at y = 0). Only edges and nodes
// that touch rows firstRow … lastRow are drawn. A first parent that is not among the rows gets a
// stub down to the bottom of its child's row.
void paintGraph(QPainter& painter, const GraphTimeline& timeline, const QList<QColor>& palette,
                const QColor& lineColor, int firstRow, int lastRow);

} // namespace corvant
