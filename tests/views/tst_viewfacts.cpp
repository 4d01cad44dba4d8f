#include "ui/theme/Theme.h"
#include "views/diff/DiffLine.h"
#include "views/diff/FileDiffView.h"
#include "views/diff/PatchView.h"
#include "views/graph/GraphFacts.h"

#include <QtTest>

using namespace corvant;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(corvant::DiffLineClass)
Q_DECLARE_METATYPE(corvant::GitFileDiff)

namespace {

GitGraphRow row(const QString& hash, const QStringList& parents, const QString& decoration = {}) {
    return GitGraphRow{hash, parents, u"subject "_s + hash, u"A"_s, std::nullopt, decoration};
}

} // namespace

class ViewFactsTest : public QObject {
    Q_OBJECT
private slots:
    void lineClass_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<DiffLineClass>("expected");
        QTest::addColumn<QString>("identity"); // at index 7
        QTest::newRow("added") << "+int x;" << DiffLineClass::Added << "diff-added-7";
        QTest::newRow("removed") << "-int y;" << DiffLineClass::Removed << "diff-removed-7";
        QTest::newRow("new file header")
            << "+++ b/file" << DiffLineClass::Context << "diff-context-7";
        QTest::newRow("old file header")
            << "--- a/file" << DiffLineClass::Context << "diff-context-7";
        QTest::newRow("added line starting ++") << "++i;" << DiffLineClass::Added << "diff-added-7";
        QTest::newRow("removed line starting --")
            << "--i;" << DiffLineClass::Removed << "diff-removed-7";
        QTest::newRow("lone plus") << "+" << DiffLineClass::Added << "diff-added-7";
        QTest::newRow("hunk") << "@@ -1,2 +1,3 @@" << DiffLineClass::Context << "diff-context-7";
        QTest::newRow("context") << " unchanged" << DiffLineClass::Context << "diff-context-7";
        QTest::newRow("empty") << "" << DiffLineClass::Context << "diff-context-7";
        QTest::newRow("diff header")
            << "diff --git a/f b/f" << DiffLineClass::Context << "diff-context-7";
    }
    void lineClass() {
        QFETCH(QString, line);
        QFETCH(DiffLineClass, expected);
        QFETCH(QString, identity);
        QCOMPARE(classifyDiffLine(line), expected);
        QCOMPARE(diffLineIdentity(line, 7), identity);
        const DiffLineStyle lineStyle =
            diffLine(line, 7, ThemeColors::generate(Theme::seed, false));
        QCOMPARE(lineStyle.identity, identity);
        QCOMPARE(lineStyle.background.has_value(), expected != DiffLineClass::Context);
    }

    void lineColours_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("background"); // invalid: none
        QTest::addColumn<QColor>("text");       // invalid: the theme's colour, checked below
        QTest::newRow("added light")
            << "+a" << false << QColor(0xDF, 0xF3, 0xE4) << QColor(0x14, 0x53, 0x2D);
        QTest::newRow("added dark")
            << "+a" << true << QColor(0x16, 0x3C, 0x2C) << QColor(0xA3, 0xEF, 0xBE);
        QTest::newRow("removed light")
            << "-a" << false << QColor(0xFF, 0xE4, 0xE1) << QColor(0x8F, 0x17, 0x12);
        QTest::newRow("removed dark")
            << "-a" << true << QColor(0x48, 0x23, 0x22) << QColor(0xFF, 0xB4, 0xAD);
        QTest::newRow("hunk dark") << "@@ -1 +1 @@" << true << QColor() << QColor();
        QTest::newRow("context light") << " a" << false << QColor() << QColor();
    }
    void lineColours() {
        QFETCH(QString, line);
        QFETCH(bool, dark);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        const ThemeColors colors = ThemeColors::generate(Theme::seed, dark);
        const DiffLineStyle lineStyle = diffLine(line, 0, colors);
        QCOMPARE(lineStyle.background.value_or(QColor()), background);
        if (text.isValid())
            QCOMPARE(lineStyle.text, text);
        else
            QCOMPARE(lineStyle.text, isHunkHeader(line) ? colors.primary : colors.onSurface);
    }

    void patchLines_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("truncatedByCap");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("note");
        QTest::addColumn<bool>("finalNewline");
        QTest::newRow("short") << 3 << false << 3 << false << false;
        QTest::newRow("exactly the limit") << 4000 << false << 4000 << false << false;
        QTest::newRow("the limit and a final newline") << 4000 << false << 4000 << false << true;
        QTest::newRow("one over") << 4001 << false << 4000 << true << true;
        QTest::newRow("short but cut at the byte cap") << 2 << true << 2 << true << false;
    }
    void patchLines() {
        QFETCH(int, lines);
        QFETCH(bool, truncatedByCap);
        QFETCH(int, shown);
        QFETCH(bool, note);
        QFETCH(bool, finalNewline);
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text.append(u"+line "_s + QString::number(i));
        const QString patch = text.join(u'\n') + (finalNewline ? u"\n"_s : QString());
        const PatchLines result = PatchLines::from(GitPatch{patch, truncatedByCap});
        QCOMPARE(result.lines.size(), shown);
        QCOMPARE(result.truncated, note);
        QCOMPARE(result.lines.first(), u"+line 0"_s);
        QCOMPARE(result.lines.last(), u"+line "_s + QString::number(shown - 1));
    }

    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("final newline is a terminator") << "+a\n-b\n" << QStringList{"+a", "-b"};
        QTest::newRow("no final newline") << "+a\n-b" << QStringList{"+a", "-b"};
        QTest::newRow("empty line inside kept") << "+a\n\n-b" << QStringList{"+a", "", "-b"};
        QTest::newRow("only one trailing piece dropped") << "+a\n\n" << QStringList{"+a", ""};
        QTest::newRow("empty text is one empty line") << "" << QStringList{""};
    }
    void splitLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(splitDiffLines(text), lines);
    }

    void fileDiffSections_data() {
        QTest::addColumn<GitFileDiff>("diff");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("staged only")
            << GitFileDiff{u"+a\n"_s, u"  \n"_s, false} << QStringList{u"alreadyStaged"_s};
        QTest::newRow("both") << GitFileDiff{u"+a"_s, u"-b"_s, false}
                              << QStringList{u"alreadyStaged"_s, u"uncommittedChanges"_s};
        QTest::newRow("unstaged only")
            << GitFileDiff{QString(), u"-b"_s, false} << QStringList{u"uncommittedChanges"_s};
        QTest::newRow("both blank") << GitFileDiff{u"\n"_s, u" \t\n"_s, false} << QStringList{};
        QTest::newRow("new file") << GitFileDiff{u"ignored"_s, u"+x"_s, true}
                                  << QStringList{u"newFile"_s};
    }
    void fileDiffSections() {
        QFETCH(GitFileDiff, diff);
        QFETCH(QStringList, titles);
        QStringList got;
        for (const DiffSection& section : corvant::fileDiffSections(diff))
            got.append(section.title);
        QCOMPARE(got, titles);
    }

    void decorationChips_data() {
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<QStringList>("chips");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("head and tag")
            << "(HEAD -> main, tag: v2)" << QStringList{u"HEAD -> main"_s, u"tag: v2"_s};
        QTest::newRow("three") << " (HEAD -> main, origin/main, tag: v1.0)"
                               << QStringList{u"HEAD -> main"_s, u"origin/main"_s, u"tag: v1.0"_s};
        QTest::newRow("empty pieces dropped") << "(a,, ,b)" << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("detached") << "(HEAD)" << QStringList{u"HEAD"_s};
        QTest::newRow("parentheses inside a name") << "(feature(x))" << QStringList{u"featurex"_s};
    }
    void decorationChips() {
        QFETCH(QString, decoration);
        QFETCH(QStringList, chips);
        QCOMPARE(corvant::decorationChips(decoration), chips);
    }

    void rowFactsAndChips() {
        // d merges c into b; b and c both come from a; a is the head of a deleted branch twice.
        //   d (merge of b, c)
        //   c -> a
        //   b -> a
        //   a -> (parent beyond the rows)
        const QList<GitGraphRow> rows = {
            row(u"d"_s, {u"b"_s, u"c"_s}, u"(HEAD -> main, tag: v2)"_s),
            row(u"c"_s, {u"a"_s}),
            row(u"b"_s, {u"a"_s}, u"(origin/main)"_s),
            row(u"a"_s, {u"z"_s}),
        };
        const QList<DeletedBranchEvent> events = {
            {u"/r"_s, u"topic"_s, u"a"_s, u"2026-01-01T00:00:00"_s},
            {u"/r"_s, u"old"_s, u"a"_s, u"2026-01-02T00:00:00"_s},
            {u"/r"_s, u"gone"_s, u"y"_s, u"2026-01-02T00:00:00"_s},
        };
        const QList<GraphRowFacts> facts = graphRowFacts(rows, events);
        QCOMPARE(facts.size(), 4);
        QCOMPARE(facts[0], (GraphRowFacts{true, false, {}}));
        QCOMPARE(facts[1], (GraphRowFacts{false, false, {}}));
        QCOMPARE(facts[3], (GraphRowFacts{false, true, {u"topic"_s, u"old"_s}}));

        QCOMPARE(graphChips(rows[0], facts[0]),
                 (QList<GraphChip>{{u"merge2"_s, GraphChipKind::Merge},
                                   {u"HEAD -> main"_s, GraphChipKind::Reference},
                                   {u"tag: v2"_s, GraphChipKind::Reference}}));
        QCOMPARE(graphChips(rows[3], facts[3]),
                 (QList<GraphChip>{{u"branchPoint"_s, GraphChipKind::BranchPoint},
                                   {u"Удалена: topic"_s, GraphChipKind::DeletedBranch},
                                   {u"Удалена: old"_s, GraphChipKind::DeletedBranch}}));
        QVERIFY(graphChips(rows[1], facts[1]).isEmpty());
    }

    void timelineKeepsTheFirstSixtyRows() {
        QList<GitGraphRow> rows;
        for (int i = 0; i < 75; ++i)
            rows.append(row(u"h"_s + QString::number(i), {u"h"_s + QString::number(i + 1)}));
        const GraphTimeline timeline = GraphTimeline::build(rows, {});
        QCOMPARE(timeline.rows.size(), 60);
        QCOMPARE(timeline.laneCount, 1);
        QCOMPARE(timeline.lanes, QList<int>(60, 0));
        QCOMPARE(timeline.rowIndex.value(u"h59"_s), 59);
        QVERIFY(!timeline.rowIndex.contains(u"h60"_s));
        // The last row's parent is beyond the rows: no edge lane for it.
        QVERIFY(!timeline.edgeLanes.contains(GraphLayout::edgeKey(u"h59"_s, u"h60"_s)));
    }
};

QTEST_MAIN(ViewFactsTest)
#include "tst_viewfacts.moc"
