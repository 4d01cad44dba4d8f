#include "git/GraphLayout.h"

#include <QtTest>

using namespace corvant;

namespace {

// "T:B M:A,B A:B B:" -> rows T (parent B), M (parents A, B), A (parent B), B (root).
QList<GitGraphRow> rowsOf(const QString& text) {
    QList<GitGraphRow> rows;
    for (const QString& item : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u':');
        GitGraphRow row;
        row.hash = parts.at(0);
        row.parents = parts.value(1).split(u',', Qt::SkipEmptyParts);
        rows << row;
    }
    return rows;
}

// The layout as text: lanes of the rows, then every edge with its lane, sorted.
QString render(const GraphLayout& layout) {
    QStringList lanes;
    for (int lane : layout.lanes())
        lanes << QString::number(lane);
    QStringList edges;
    for (auto it = layout.edgeLanes().cbegin(); it != layout.edgeLanes().cend(); ++it)
        edges << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    edges.sort();
    return lanes.join(u' ') + QStringLiteral(" | ") + edges.join(u' ');
}

} // namespace

class GraphLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void lanes_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("laneCount");

        QTest::newRow("empty") << ""
                               << " | " << 0;
        QTest::newRow("linear") << "D:C C:B B:A A:"
                                << "0 0 0 0 | B:A=0 C:B=0 D:C=0" << 1;
        // M's first parent continues in M's lane; B opens the next free lane and takes it.
        QTest::newRow("merge with a side branch") << "M:A,B A:R B:R R:"
                                                  << "0 0 1 0 | A:R=0 B:R=1 M:A=0 M:B=1" << 2;
        // Both tips wait for P; P takes the lower lane, lane 1 is freed and reused by U.
        QTest::newRow("two tips sharing a parent") << "T1:P T2:P P:Q U:Q Q:"
                                                   << "0 1 0 1 0 | P:Q=0 T1:P=0 T2:P=1 U:Q=1" << 2;
        // A second parent already awaited by a lane joins that lane instead of opening one.
        QTest::newRow("second parent joins a waiting lane")
            << "T:B M:A,B A:B B:"
            << "0 1 1 0 | A:B=1 M:A=1 M:B=0 T:B=0" << 2;
        // Parents outside the rows end the lane and get no edge.
        QTest::newRow("parents cut off by the row limit") << "M:A,Z A:B B:Y C:X"
                                                          << "0 0 0 0 | A:B=0 M:A=0" << 1;
        // An octopus merge opens a lane per further parent; freed lanes are reused lowest
        // first, and the slot count never shrinks.
        QTest::newRow("octopus and reuse")
            << "O:A,B,C A:R B:R C:R R:S N:S S:"
            << "0 0 1 2 0 1 0 | A:R=0 B:R=1 C:R=2 N:S=1 O:A=0 O:B=1 O:C=2 R:S=0" << 3;
        // A tip that appears while every lane is busy opens a lane at the right.
        QTest::newRow("new tip while every lane is busy")
            << "A:C B:D C:E D:F X:E E:G F:G G:"
            << "0 1 0 1 2 0 1 0 | A:C=0 B:D=1 C:E=0 D:F=1 E:G=0 F:G=1 X:E=2" << 3;
    }
    void lanes() {
        QFETCH(QString, rows);
        QFETCH(QString, expected);
        QFETCH(int, laneCount);
        const GraphLayout layout(rowsOf(rows));
        QCOMPARE(render(layout), expected);
        QCOMPARE(layout.laneCount(), laneCount);
    }

    void edgeKeyJoinsWithColon() {
        QCOMPARE(GraphLayout::edgeKey(QStringLiteral("abc"), QStringLiteral("def")),
                 QStringLiteral("abc:def"));
    }

    // A long linear history stays one straight column with one edge per commit pair.
    void longLinearHistory() {
        QList<GitGraphRow> rows;
        const int n = 5000;
        for (int i = n - 1; i >= 0; --i) {
            GitGraphRow row;
            row.hash = QString::number(i);
            if (i > 0)
                row.parents << QString::number(i - 1);
            rows << row;
        }
        const GraphLayout layout(rows);
        QCOMPARE(layout.laneCount(), 1);
        QCOMPARE(layout.lanes().count(0), n);
        QCOMPARE(layout.edgeLanes().size(), n - 1);
    }
};

QTEST_GUILESS_MAIN(GraphLayoutTest)
#include "tst_graphlayout.moc"
