/*
 * Computes the rectangles of the visible windows and dividers in the scrolling chain of groups.
 * Each group g owns slots 2g and 2g+1 and takes groupExtent along the chain, including its
 * trailing divider. oriented() lets the same arithmetic serve both column and row chains by
 * swapping axes. dockZoneAt and dockPreviewRect map a pointer inside a window to a drop zone, and
 * that zone to its highlighted part, using the same along/across convention.
 */
#include "tiling/workspace/ChainGeometry.h"

#include <algorithm>

namespace corvant {

namespace {

// A rectangle given along and across the chain, turned into canvas coordinates.
QRectF oriented(bool rows, double along, double across, double length, double breadth) {
    // In row mode the chain runs down the y axis, so "along" becomes y and "across" becomes x.
    return rows ? QRectF(across, along, breadth, length) : QRectF(along, across, length, breadth);
}

} // namespace

ChainGeometry layoutChain(const TilingLayout& layout, const QSizeF& viewport, double groupExtent,
                          double offset, std::optional<int> maximized) {
    ChainGeometry result;
    const bool rows = layout.rows();
    const double alongViewport = rows ? viewport.height() : viewport.width();
    const double across = rows ? viewport.width() : viewport.height();
    // A maximised slot that holds no window falls through to the normal layout. When the maximised
    // slot does hold a window, contentExtent and maxOffset stay 0.
    if (maximized && !layout.at(*maximized).isNull()) {
        // The group of a slot is slot / 2; for example, slot 5 is in group 2.
        result.pieces.append({ChainPiece::Kind::Window, *maximized, *maximized / 2,
                              QRectF(QPointF(0, 0), viewport)});
        return result;
    }
    const QList<int> groups = layout.groups();
    if (groups.isEmpty() || groupExtent <= 0 || alongViewport <= 0)
        return result;

    result.contentExtent = groupExtent * static_cast<double>(groups.size());
    // For example, 3 groups of 400 give 1200 along the chain. With a 1000 viewport, maxOffset is
    // 200, and an offset of 350 is clamped to 200.
    result.maxOffset = std::max(0.0, result.contentExtent - alongViewport);
    offset = std::clamp(offset, 0.0, result.maxOffset);
    const bool dividers = groups.size() > 1;
    const double d = ChainGeometry::dividerExtent;
    // With dividers, each group's windows take groupExtent minus 10, and the divider fills the
    // rest. A 400 group gives a 390 window plus a 10 band.
    const double groupLength = dividers ? groupExtent - d : groupExtent;

    for (qsizetype i = 0; i < groups.size(); ++i) {
        const double start = static_cast<double>(i) * groupExtent - offset;
        // The group is skipped only when it lies entirely before the viewport or entirely past it.
        // A partly visible group is kept whole.
        if (start + groupExtent <= 0 || start >= alongViewport)
            continue; // outside the viewport: not built
        const int g = groups.at(i);
        const QString first = layout.at(2 * g);
        const QString second = layout.at(2 * g + 1);
        if (first.isNull() || second.isNull() || layout.joined().at(g)) {
            // One window fills the group, whichever section it sits in.
            const int slot = first.isNull() ? 2 * g + 1 : 2 * g;
            result.pieces.append(
                {ChainPiece::Kind::Window, slot, g, oriented(rows, start, 0, groupLength, across)});
        } else {
            // The ratio divides the breadth left after the section divider. With across 600 and
            // ratio 0.5, the first window is 295, the divider spans 295–305, and the second window
            // starts at 305 with breadth 295.
            const double firstBreadth = std::max(0.0, layout.vertical().at(g) * (across - d));
            result.pieces.append({ChainPiece::Kind::Window, 2 * g, g,
                                  oriented(rows, start, 0, groupLength, firstBreadth)});
            result.pieces.append({ChainPiece::Kind::SectionDivider, -1, g,
                                  oriented(rows, start, firstBreadth, groupLength, d)});
            const double secondStart = firstBreadth + d;
            result.pieces.append({ChainPiece::Kind::Window, 2 * g + 1, g,
                                  oriented(rows, start, secondStart, groupLength,
                                           std::max(0.0, across - secondStart))});
        }
        // With more than one group, every visible group gets a band after it, including the last.
        if (dividers) {
            result.pieces.append({ChainPiece::Kind::GroupDivider, -1, g,
                                  oriented(rows, start + groupLength, 0, d, across)});
        }
    }
    return result;
}

QString dockZoneAt(const QRectF& window, const QPointF& point, bool rows) {
    // A degenerate rectangle would divide by zero, so it counts as the centre.
    if (window.width() <= 0 || window.height() <= 0)
        return QStringLiteral("center");
    const double x = (point.x() - window.left()) / window.width();
    const double y = (point.y() - window.top()) / window.height();
    const double along = rows ? y : x;
    const double across = rows ? x : y;
    // The along bands are tested first, so a corner point falls in "before" or "after" rather than
    // "first" or "second".
    if (along < 0.18)
        return QStringLiteral("before");
    if (along > 0.82)
        return QStringLiteral("after");
    if (across < 0.35)
        return QStringLiteral("first");
    if (across > 0.65)
        return QStringLiteral("second");
    return QStringLiteral("center");
}

QRectF dockPreviewRect(const QRectF& window, const QString& zone, bool rows) {
    const double w = window.width();
    const double h = window.height();
    // "before" and "after" preview a quarter at that end along the chain. "first" and "second"
    // preview half across it: in row mode that is the left or right half.
    if (zone == u"before")
        return rows ? QRectF(window.left(), window.top(), w, h / 4)
                    : QRectF(window.left(), window.top(), w / 4, h);
    if (zone == u"after")
        return rows ? QRectF(window.left(), window.bottom() - h / 4, w, h / 4)
                    : QRectF(window.right() - w / 4, window.top(), w / 4, h);
    if (zone == u"first")
        return rows ? QRectF(window.left(), window.top(), w / 2, h)
                    : QRectF(window.left(), window.top(), w, h / 2);
    if (zone == u"second")
        return rows ? QRectF(window.left() + w / 2, window.top(), w / 2, h)
                    : QRectF(window.left(), window.top() + h / 2, w, h / 2);
    // An unknown zone name, "center" included, previews the whole window.
    return window;
}

} // namespace corvant
