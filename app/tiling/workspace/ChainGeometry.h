#pragma once

#include "tiling/model/TilingLayout.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace corvant {

// Where the canvas puts everything, as plain rectangles in the canvas's coordinates: a pure
// function of the layout, the viewport, the group extent and the scroll offset. Only what lies
// inside the viewport is listed, so nothing outside it is built.
struct ChainPiece {
    enum class Kind { Window, GroupDivider, SectionDivider };
    Kind kind = Kind::Window;
    int slot = -1;  // Window: its slot
    int group = -1; // the layout group (SectionDivider, Window) or the group before the divider
    QRectF rect;

    friend bool operator==(const ChainPiece&, const ChainPiece&) = default;
};

struct ChainGeometry {
    static constexpr double dividerExtent = 10;

    QList<ChainPiece> pieces;
    // The chain's whole extent along its axis, and how far it can scroll.
    double contentExtent = 0;
    double maxOffset = 0;
};

// `viewport` is the canvas without its scroll bar; `offset` is clamped to the chain. A maximised
// window fills the viewport alone.
ChainGeometry layoutChain(const TilingLayout& layout, const QSizeF& viewport, double groupExtent,
                          double offset, std::optional<int> maximized);

// The drop zone of a point inside a window rectangle: "before" / "after" in the outer 18 %
// along the chain, else "first" / "second" in the outer 35 % across it, else "center".
QString dockZoneAt(const QRectF& window, const QPointF& point, bool rows);

// The part of a window rectangle that a zone's preview covers.
QRectF dockPreviewRect(const QRectF& window, const QString& zone, bool rows);

} // namespace corvant
