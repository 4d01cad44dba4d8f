// Which lines of a shown diff a line command takes.

#include "views/diff/LineSelection.h"

#include <QtTest>

using namespace corvant;

namespace {

// Two hunks; line 10 is a removed line that reads like a file header.
const QStringList twoHunks{
    "diff --git a/f b/f", //  0
    "index 1..2 100644",  //  1
    "--- a/f",            //  2
    "+++ b/f",            //  3
    "@@ -1,3 +1,3 @@",    //  4 (position 0)
    " a",                 //  5
    "-b",                 //  6
    "+B",                 //  7
    " c",                 //  8
    "@@ -10,2 +10,1 @@",  //  9
    "--- x",              // 10
    " y",                 // 11
};

} // namespace

class LineSelectionTest : public QObject {
    Q_OBJECT

private slots:
    // expected holds positions counted from the first hunk header, which is position 0. In
    // twoHunks that header is entry 4, so "-b" (entry 6) is 2, "+B" is 3 and "--- x" (entry 10) is
    // 6.
    void choices_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("first"); // -1: no selection, the hunk at `last`
        QTest::addColumn<int>("last");
        QTest::addColumn<QList<int>>("expected"); // positions from the first hunk header

        // Entries 5 to 7 give {2, 3}: the context line " a" at position 1 is not a change.
        QTest::newRow("a selection across a context line")
            << twoHunks << 5 << 7 << QList<int>{2, 3};
        QTest::newRow("a selection over both hunks") << twoHunks << 7 << 11 << QList<int>{3, 6};
        QTest::newRow("a selection of context only") << twoHunks << 8 << 8 << QList<int>();
        QTest::newRow("file headers are never changes") << twoHunks << 0 << 4 << QList<int>();
        QTest::newRow("the hunk at a context line") << twoHunks << -1 << 8 << QList<int>{2, 3};
        QTest::newRow("the hunk at its header") << twoHunks << -1 << 9 << QList<int>{6};
        QTest::newRow("a removed line that reads like a header")
            << twoHunks << -1 << 10 << QList<int>{6};
        QTest::newRow("no hunk at a file header") << twoHunks << -1 << 2 << QList<int>();
        // The header promises three old lines but only two are shown, so the whole hunk is
        // refused, while a selection of its shown lines is still taken.
        QTest::newRow("a hunk cut short on screen is not taken whole")
            << QStringList{"@@ -1,3 +1,3 @@", " a", "-b"} << -1 << 1 << QList<int>();
        QTest::newRow("but its shown lines can be selected")
            << QStringList{"@@ -1,3 +1,3 @@", " a", "-b"} << 2 << 2 << QList<int>{2};
        QTest::newRow("a marker after the last line")
            << QStringList{"@@ -1 +1 @@", "-x", "\\ No newline at end of file", "+y"} << -1 << 3
            << QList<int>{1, 3};
        QTest::newRow("a new-file preview")
            << QStringList{"--- /dev/null", "+++ b/n", "@@ -0,0 +1,2 @@", "+n1", "+n2"} << -1 << 4
            << QList<int>{1, 2};
    }

    // A negative first asks hunkAt for the hunk at last; otherwise selectedLines takes the range
    // from first to last. An empty expected list means no selection at all. The scan for the first
    // "@@ " line relies on every row having a hunk header.
    void choices() {
        QFETCH(QStringList, lines);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QList<int>, expected);
        const std::optional<LineSelection> chosen =
            first < 0 ? hunkAt(lines, last) : selectedLines(lines, first, last);
        QCOMPARE(chosen.has_value(), !expected.isEmpty());
        if (!chosen)
            return;
        QCOMPARE(chosen->lines, expected);
        QCOMPARE(chosen->changedLines, expected.size());
        // What the engine compares with the diff it reads: everything from the first hunk on.
        qsizetype firstHunk = 0;
        while (!lines.at(firstHunk).startsWith(QStringLiteral("@@ ")))
            ++firstHunk;
        QCOMPARE(chosen->shown, lines.mid(firstHunk));
    }
};

QTEST_MAIN(LineSelectionTest)
#include "tst_line_selection.moc"
