// Where the canvas puts windows and dividers, and which drop zone a point falls in: pure
// functions, checked as tables.

#include "tiling/workspace/ChainGeometry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace corvant;
using Kind = ChainPiece::Kind;

namespace {

// Builds a layout from a flat slot list through the version 3 JSON form: an empty string becomes a
// JSON null, which is an empty slot, and `rows` picks the orientation.
TilingLayout layoutOf(const QStringList& ids, bool rows = false) {
    QJsonArray array;
    for (const QString& id : ids)
        array.append(id.isEmpty() ? QJsonValue() : QJsonValue(id));
    return TilingLayout::fromJson(QJsonObject{{"version", 3}, {"rows", rows}, {"slots", array}});
}

// "W<slot>@x,y,w,h" per window, "G<group>@…" per divider between groups, "S<group>@…" per
// divider between sections.
QString describe(const ChainGeometry& geometry) {
    QStringList parts;
    for (const ChainPiece& piece : geometry.pieces) {
        // Any piece that is neither a window nor a group divider is written as a section divider.
        const QString kind = piece.kind == Kind::Window ? QStringLiteral("W%1").arg(piece.slot)
                             : piece.kind == Kind::GroupDivider
                                 ? QStringLiteral("G%1").arg(piece.group)
                                 : QStringLiteral("S%1").arg(piece.group);
        // Rounding to whole pixels lets fractional rectangles be compared as plain text.
        const QRect r = piece.rect.toRect();
        parts << kind + QStringLiteral("@%1,%2,%3,%4")
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height());
    }
    return parts.join(u' ');
}

} // namespace

class ChainGeometryTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is a layout, a group extent, a scroll offset and a maximised slot, along with the
    // expected pieces and the expected largest offset.
    void layoutChain_data() {
        QTest::addColumn<TilingLayout>("layout");
        QTest::addColumn<double>("extent");
        QTest::addColumn<double>("offset");
        QTest::addColumn<int>("maximized"); // -1: none
        QTest::addColumn<QString>("pieces");
        QTest::addColumn<double>("maxOffset");
        // Viewport 1000 × 600 throughout.
        QTest::newRow("one group fills the viewport, no divider")
            << layoutOf({"diff", ""}) << 1000.0 << 0.0 << -1 << "W0@0,0,1000,600" << 0.0;
        // Slots come in pairs per group, so slot 3 is the lower section of group 1. The 500 wide
        // group gives 490 to the window and 10 to the divider after it.
        QTest::newRow("a lone window in the second section fills its group")
            << layoutOf({"graph", "", "", "diff"}) << 500.0 << 0.0 << -1
            << "W0@0,0,490,600 G0@490,0,10,600 W3@500,0,490,600 G1@990,0,10,600" << 0.0;
        // In a 600 high group, 600 minus the 10 pixel divider leaves 590, split 295 and 295.
        QTest::newRow("two windows share the group by its ratio, a divider between")
            << layoutOf({"graph", "diff"}) << 1000.0 << 0.0 << -1
            << "W0@0,0,1000,295 S0@0,295,1000,10 W1@0,305,1000,295" << 0.0;
        // With an extent of 500, four groups span 2000, so maxOffset is 2000 − 1000 = 1000. At
        // offset 700, group 0 ends at −200 and is skipped, while group 1 starts at −200.
        QTest::newRow("groups out of view are not built")
            << layoutOf({"graph", "", "tags", "", "diff", "", "stash", ""}) << 500.0 << 700.0 << -1
            << "W2@-200,0,490,600 G1@290,0,10,600 W4@300,0,490,600 G2@790,0,10,600 "
               "W6@800,0,490,600 G3@1290,0,10,600"
            << 1000.0;
        // Three groups span 1500, so 9999 is clamped to 1500 − 1000 = 500. The first group then
        // lies wholly left of the view.
        QTest::newRow("the offset is clamped to the chain")
            << layoutOf({"graph", "", "tags", "", "diff", ""}) << 500.0 << 9999.0 << -1
            << "W2@0,0,490,600 G1@490,0,10,600 W4@500,0,490,600 G2@990,0,10,600" << 500.0;
        // With rows, sections split the width: (1000 − 10) / 2 = 495.
        QTest::newRow("rows: groups one under another, sections side by side")
            << layoutOf({"graph", "diff"}, true) << 600.0 << 0.0 << -1
            << "W0@0,0,495,600 S0@495,0,10,600 W1@505,0,495,600" << 0.0;
        // Slot 1 takes the whole viewport, and no other window or divider is built.
        QTest::newRow("a maximised window alone over the viewport")
            << layoutOf({"graph", "diff", "tags", ""}) << 500.0 << 0.0 << 1 << "W1@0,0,1000,600"
            << 0.0;
    }

    void layoutChain() {
        QFETCH(TilingLayout, layout);
        QFETCH(double, extent);
        QFETCH(double, offset);
        QFETCH(int, maximized);
        QFETCH(QString, pieces);
        QFETCH(double, maxOffset);
        const ChainGeometry geometry =
            corvant::layoutChain(layout, QSizeF(1000, 600), extent, offset,
                                 maximized < 0 ? std::nullopt : std::optional(maximized));
        QCOMPARE(describe(geometry), pieces);
        QCOMPARE(geometry.maxOffset, maxOffset);
    }

    // With no slots, no pieces are built at all, not even dividers.
    void emptyLayoutBuildsNothing() {
        const ChainGeometry geometry =
            corvant::layoutChain(TilingLayout(), QSizeF(1000, 600), 1000, 0, std::nullopt);
        QVERIFY(geometry.pieces.isEmpty());
    }

    // Points are fractions of the window. In columns the outer 18 % on the left and right gives
    // before and after, and the rest splits into upper and lower halves. With rows the axes swap.
    void dockZones_data() {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QPointF>("point"); // fractions of the window
        QTest::addColumn<QString>("zone");
        QTest::newRow("left edge in columns") << false << QPointF(0.1, 0.5) << "before";
        QTest::newRow("right edge in columns") << false << QPointF(0.9, 0.5) << "after";
        QTest::newRow("upper half in columns") << false << QPointF(0.5, 0.2) << "first";
        QTest::newRow("lower half in columns") << false << QPointF(0.5, 0.8) << "second";
        QTest::newRow("centre") << false << QPointF(0.5, 0.5) << "center";
        // An x of 0.19 lies just past the 18 % edge band. It is not before, so y = 0.1 falls in
        // the upper half.
        QTest::newRow("just inside 18 %") << false << QPointF(0.19, 0.1) << "first";
        QTest::newRow("top edge in rows") << true << QPointF(0.5, 0.1) << "before";
        QTest::newRow("left half in rows") << true << QPointF(0.2, 0.5) << "first";
        QTest::newRow("right half in rows") << true << QPointF(0.8, 0.5) << "second";
    }

    void dockZones() {
        QFETCH(bool, rows);
        QFETCH(QPointF, point);
        QFETCH(QString, zone);
        const QRectF window(100, 50, 400, 200);
        // The window spans 100,50 to 500,250, so (0.1, 0.5) maps to (140, 150).
        const QPointF at(window.left() + point.x() * window.width(),
                         window.top() + point.y() * window.height());
        QCOMPARE(dockZoneAt(window, at, rows), zone);
        // The preview covers the part a drop there takes: a quarter along, a half across.
        const QRectF preview = dockPreviewRect(window, zone, rows);
        QVERIFY(window.contains(preview));
        // Only before and after may have a preview that leaves out the point itself.
        QVERIFY(preview.contains(at) || zone == u"before" || zone == u"after");
    }
};

QTEST_MAIN(ChainGeometryTest)
#include "tst_chain_geometry.moc"
