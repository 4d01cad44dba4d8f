#include "ui/theme/Theme.h"
#include "views/graph/BranchGraphDialog.h"
#include "views/graph/BranchGraphView.h"
#include "views/graph/GraphPainter.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace corvant;
using namespace Qt::StringLiterals;

namespace {

QString full(QChar c) {
    return QString(40, c);
}

GitGraphRow row(QChar hash, const QList<QChar>& parents, const QString& decoration = {}) {
    QStringList parentHashes;
    for (QChar p : parents)
        parentHashes.append(full(p));
    return GitGraphRow{full(hash),
                       parentHashes,
                       u"Subject "_s + hash,
                       u"Ann"_s,
                       QDateTime(QDate(2026, 3, 4), QTime(12, 0)),
                       decoration};
}

// m merges c into b; c and b both come from a, whose parent is not among the rows.
QList<GitGraphRow> mergeHistory() {
    return {row(u'm', {u'b', u'c'}, u"(HEAD -> main, tag: v2)"_s), row(u'c', {u'a'}),
            row(u'b', {u'a'}), row(u'a', {u'z'})};
}

QImage render(BranchGraphView& view) {
    view.resize(700, 4 * graph::rowHeight);
    view.show();
    return view.viewport()->grab().toImage();
}

} // namespace

class GraphViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Theme::setAnimationsEnabled(false);
        Theme::apply(false);
    }

    void palette() {
        const ThemeColors colors = Theme::colors();
        const QList<QColor> lanes = graphPalette(colors);
        QCOMPARE(lanes.size(), 6);
        QCOMPARE(lanes[0], colors.primary);
        QCOMPARE(lanes[1], QColor::fromRgba(0xFF65A7FF));
        QCOMPARE(lanes[5], QColor::fromRgba(0xFFC18BFF));
        QCOMPARE(graphLineColor(colors), colors.outlineVariant);
    }

    void paintsNodesEdgesAndStubs() {
        BranchGraphView view;
        view.setGraph(mergeHistory(), {});
        const GraphTimeline& timeline = view.timeline();
        QCOMPARE(timeline.lanes, (QList<int>{0, 1, 0, 0}));
        QCOMPARE(view.graphColumnWidth(), 2 * 26 + 22);
        const QImage image = render(view);
        const QColor primary = Theme::colors().primary;
        const QColor second = QColor::fromRgba(0xFF65A7FF);
        // Merge node (a filled square) in lane 0, ordinary node of c in lane 1.
        QCOMPARE(image.pixelColor(13, 44), primary);
        QCOMPARE(image.pixelColor(13 + 4, 44 - 4), primary); // square corner, outside a circle
        QCOMPARE(image.pixelColor(39, 88 + 44), second);
        // The first-parent edge runs straight down lane 0 between the rows.
        QCOMPARE(image.pixelColor(13, 110), primary);
        // The last row's parent is beyond the rows: a stub to the bottom of its row.
        QCOMPARE(image.pixelColor(13, 3 * 88 + 80), primary);
        // Nothing in lane 1 below c's row, where no edge runs.
        QVERIFY(image.pixelColor(39, 3 * 88 + 44) != second);
    }

    void mergeEdgeUsesItsLaneColour() {
        BranchGraphView view;
        view.setGraph(mergeHistory(), {});
        const QImage image = render(view);
        // The curve from m into lane 1 ends at c's node, coming from above.
        QCOMPARE(image.pixelColor(39, 88 + 44 - 10), QColor::fromRgba(0xFF65A7FF));
    }

    void paintsOnlyWhatIsScrolledIn() {
        QList<GitGraphRow> rows;
        for (int i = 0; i < 60; ++i) {
            const QString hash = u"%1"_s.arg(i, 40, 10, QChar(u'0'));
            const QString parent = u"%1"_s.arg(i + 1, 40, 10, QChar(u'0'));
            rows.append(GitGraphRow{hash, {parent}, u"s"_s, u"a"_s, std::nullopt, {}});
        }
        BranchGraphView view;
        view.setGraph(rows, {});
        view.resize(500, 300);
        view.show();
        QCOMPARE(view.verticalScrollBar()->maximum(), 60 * 88 - view.viewport()->height());
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        const QImage image = view.viewport()->grab().toImage();
        const int lastCentre = 59 * 88 + 44 - view.verticalScrollBar()->value();
        QCOMPARE(image.pixelColor(13, lastCentre), Theme::colors().primary);
    }

    void tapsOnlyWhenEnabled() {
        BranchGraphView view;
        view.setGraph(mergeHistory(), {});
        render(view);
        QSignalSpy tapped(&view, &BranchGraphView::commitTapped);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(200, 88 + 40));
        QCOMPARE(tapped.size(), 0);
        view.setCommitTapEnabled(true);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(200, 88 + 40));
        QCOMPARE(tapped.size(), 1);
        const auto commit = tapped.first().first().value<GitCommit>();
        QCOMPARE(commit.hash, full(u'c'));
        QCOMPARE(commit.subject, u"Subject c"_s);
        QCOMPARE(commit.author, u"Ann"_s);
        // Keyboard: Down then Enter taps the next row.
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(tapped.size(), 2);
        QCOMPARE(tapped.last().first().value<GitCommit>().hash, full(u'b'));
    }

    void dialogShowsOnlyThisRepositorysDeletedBranches() {
        RepositorySnapshot snapshot;
        snapshot.path = u"/work/repo"_s;
        snapshot.graph = mergeHistory();
        const QList<DeletedBranchEvent> events = {
            {u"/work/repo"_s, u"topic"_s, full(u'a'), u"2026-01-01T00:00:00"_s},
            {u"/work/repo2"_s, u"other"_s, full(u'a'), u"2026-01-01T00:00:00"_s},
            {u"/work"_s, u"parent"_s, full(u'a'), u"2026-01-01T00:00:00"_s},
        };
        BranchGraphDialog dialog(snapshot, events);
        QCOMPARE(dialog.view()->timeline().facts[3].deletedBranches, QStringList{u"topic"_s});
        QVERIFY(!dialog.view()->commitTapEnabled());
        QCOMPARE(dialog.buttons().size(), 1);
    }

    void chipsTooWideScrollSidewaysPerRow() {
        BranchGraphView view;
        QStringList refs;
        for (int i = 0; i < 12; ++i)
            refs << u"origin/feature/a-rather-long-branch-name-%1"_s.arg(i);
        view.setGraph({row(u'b', {u'a'}, u"("_s + refs.join(u", "_s) + u")"_s), row(u'a', {})}, {});
        render(view);
        QVERIFY(view.chipOverflow(0) > 0);
        QCOMPARE(view.chipOverflow(1), 0);
        const QPoint onFirst(400, graph::rowHeight / 2);
        auto turn = [&](QPoint point, QPoint angle, Qt::KeyboardModifiers modifiers) {
            QWheelEvent wheel(point, view.viewport()->mapToGlobal(point), {}, angle, Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view.viewport(), &wheel);
        };
        turn(onFirst, {-120, 0}, Qt::NoModifier);
        QVERIFY(view.chipScroll(0) > 0);
        // Never past the end, never before the start.
        for (int i = 0; i < 200; ++i)
            turn(onFirst, {0, -120}, Qt::ShiftModifier);
        QCOMPARE(view.chipScroll(0), view.chipOverflow(0));
        for (int i = 0; i < 200; ++i)
            turn(onFirst, {120, 0}, Qt::NoModifier);
        QCOMPARE(view.chipScroll(0), 0);
        // A row whose chips fit does not move; a plain wheel scrolls the view, not the chips.
        turn(QPoint(400, graph::rowHeight + 10), {-120, 0}, Qt::NoModifier);
        QCOMPARE(view.chipScroll(1), 0);
        turn(onFirst, {0, -120}, Qt::NoModifier);
        QCOMPARE(view.chipScroll(0), 0);
    }

    void emptyGraphShowsItsNote() {
        BranchGraphView view;
        view.setGraph(QList<GitGraphRow>{}, {});
        const QImage image = render(view);
        // Some text is drawn in the on-surface-variant colour, centred.
        const QColor note = Theme::colors().onSurfaceVariant;
        int inked = 0;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = image.height() / 2 - 10; y < image.height() / 2 + 10; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - note.red()) < 40 && std::abs(c.blue() - note.blue()) < 40 &&
                    c.alpha() == 255)
                    ++inked;
            }
        }
        QVERIFY(inked > 20);
    }

    // With a row source, scrolling near the end loads the rows after the snapshot's, a page at a
    // time; the lanes go on into them (a merge's second parent first met on the next page gets its
    // edge).
    void deeperRowsLoadAsTheUserScrolls() {
        // 260 commits in one line, and at row 10 a merge whose second parent is row 250.
        QList<GitGraphRow> all;
        for (int i = 0; i < 260; ++i) {
            GitGraphRow r;
            r.hash = QString::number(i).rightJustified(40, u'0');
            if (i + 1 < 250)
                r.parents << QString::number(i + 1).rightJustified(40, u'0');
            if (i == 10)
                r.parents << QString::number(250).rightJustified(40, u'0');
            r.subject = u"commit %1"_s.arg(i);
            all << r;
        }
        int calls = 0;
        BranchGraphView view;
        view.setGraph(all.mid(0, 60), {});
        view.setRowSource([all, &calls](qint64 offset, qint64 count) {
            ++calls;
            return all.mid(offset, count);
        });
        view.resize(700, 5 * graph::rowHeight);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.timeline().rows.size(), 60);
        QCOMPARE(calls, 0); // the top of the graph needs nothing more
        const QString mergeEdge = all[10].hash + u':' + all[250].hash;
        QVERIFY(!view.timeline().edgeLanes.contains(mergeEdge));

        QSignalSpy loaded(&view, &BranchGraphView::rowsLoaded);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QTRY_COMPARE(view.timeline().rows.size(), 260);
        QCOMPARE(calls, 1);
        QVERIFY(view.timeline().edgeLanes.contains(mergeEdge));
        // At the end again: the next page is short, and then nothing more is asked for.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(calls, 2);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() - 1);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        QTest::qWait(20);
        QCOMPARE(calls, 2);
        QCOMPARE(view.timeline().rows[259].subject, u"commit 259"_s);

        // The same snapshot keeps the deeper rows; another starts over.
        view.setGraph(all.mid(0, 60), {});
        QCOMPARE(view.timeline().rows.size(), 260);
        view.setGraph(all.mid(1, 60), {});
        QCOMPARE(view.timeline().rows.size(), 60);
    }
};

QTEST_MAIN(GraphViewTest)
#include "tst_ui_graphview.moc"
