/*
 * Checks TilingLayout, which places tool windows in slots taken two at a time as groups, each
 * group with a joined flag and a vertical ratio, plus one horizontal ratio and a rows/columns
 * switch. Reading rows compare the written JSON text of whatever fromJson accepts or repairs, then
 * read it back to confirm the round trip. The other cases mutate layouts with place, setJoined,
 * dock, compact and the setters. They then compare the slot list through shown() and usually check
 * test::layoutProblem for broken invariants. layoutWith builds exact slot lists without
 * compacting, so empty groups can be set up on purpose.
 */
#include "support/TilingInvariants.h"

#include "platform/JsonRead.h"
#include "tiling/model/TilingLayout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <limits>

using namespace corvant;

namespace {

QString written(const TilingLayout& layout) {
    // Layouts are compared as text, so field order and number formatting must match exactly.
    return QString::fromUtf8(layout.toJson().toJson());
}

// A layout holding exactly these slots (empty text = empty slot), built without compacting.
TilingLayout layoutWith(const QStringList& ids, bool rows = false) {
    TilingLayout layout;
    layout.setRows(rows);
    for (int i = 0; i < ids.size(); ++i) {
        if (!ids.at(i).isEmpty())
            layout.place(ids.at(i), i);
    }
    // When trailing entries are empty, placing the named ids can leave fewer slots than asked for.
    // A placeholder placed at the last index and then cleared pads the list to full length. It
    // must be a valid id, because place ignores invalid ones such as "bogus".
    if (layout.slotIds().size() < ids.size()) {
        const int last = static_cast<int>(ids.size()) - 1;
        layout.place(QStringLiteral("conflicts#999"), last);
        layout.clearSlot(last);
    }
    return layout;
}

QStringList strings(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

QStringList shown(const TilingLayout& layout) {
    QStringList list;
    // Empty slots show as "-" so that slot lists compare as plain strings.
    for (const QString& id : layout.slotIds())
        list << (id.isNull() ? QStringLiteral("-") : id);
    return list;
}

// What a fallback layout writes: four empty slots in columns, with every ratio 0.5.
const QString defaults = QStringLiteral(
    R"({"version":3,"rows":false,"slots":[null,null,null,null],"joined":[false,false],)"
    R"("horizontal":0.5,"vertical":[0.5,0.5]})");

} // namespace

class TilingLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Anything that is not an object, or lacks an integer version up to 3, reads as defaults.
    // Slots drop repeated ids, non-strings and unknown ids, and a slot list of odd length is
    // discarded whole while rows survives. A joined flag stays only where the group's second
    // section is empty, and a joined list of the wrong length is ignored. Ratios are clamped,
    // non-numbers take 0.5, and empty groups are compacted away together with their joined and
    // vertical entries.
    void reading_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* input, const QString& expected) {
            QTest::newRow(name) << QString::fromUtf8(input) << expected;
        };
        row("not a map", "[1,2]", defaults);
        row("null", "null", defaults);
        row("no version", R"({"rows":true,"slots":["diff",null]})", defaults);
        row("version 4", R"({"version":4,"slots":["diff",null]})", defaults);
        row("version as text", R"({"version":"3","slots":["diff",null]})", defaults);
        // Trace: the repeated diff, the 7 and bogus become null, so the third group is empty and
        // compacting leaves four slots.
        row("six slots", R"({"version":3,"slots":["diff","diff","notes#2",7,"bogus",null]})",
            QStringLiteral(R"({"version":3,"rows":false,"slots":["diff",null,"notes#2",null],)"
                           R"("joined":[false,false],"horizontal":0.5,"vertical":[0.5,0.5]})"));
        row("odd slots keep rows", R"({"version":3,"rows":true,"slots":["diff",null,"graph"]})",
            QStringLiteral(R"({"version":3,"rows":true,"slots":[null,null,null,null],)"
                           R"("joined":[false,false],"horizontal":0.5,"vertical":[0.5,0.5]})"));
        row("empty slots keep rows", R"({"version":2,"rows":true,"slots":[]})",
            QStringLiteral(R"({"version":3,"rows":true,"slots":[null,null,null,null],)"
                           R"("joined":[false,false],"horizontal":0.5,"vertical":[0.5,0.5]})"));
        row("rows only when true", R"({"version":3,"rows":"true"})", defaults);
        row("joined fixed up",
            R"({"version":3,"slots":["diff","graph","notes",null],"joined":[true,true]})",
            QStringLiteral(R"({"version":3,"rows":false,"slots":["diff","graph","notes",null],)"
                           R"("joined":[false,true],"horizontal":0.5,"vertical":[0.5,0.5]})"));
        row("joined of wrong length",
            R"({"version":3,"slots":["diff",null,"notes",null],"joined":[true]})",
            QStringLiteral(R"({"version":3,"rows":false,"slots":["diff",null,"notes",null],)"
                           R"("joined":[false,false],"horizontal":0.5,"vertical":[0.5,0.5]})"));
        row("one group grows to two, version 1 written as 3",
            R"({"version":1,"slots":["history#3","stash"],"joined":[1],"vertical":[0.3]})",
            QStringLiteral(R"({"version":3,"rows":false,"slots":["history#3","stash",null,null],)"
                           R"("joined":[false,false],"horizontal":0.5,"vertical":[0.3,0.5]})"));
        row("horizontal above range", R"({"version":3,"horizontal":2})",
            QString(defaults).replace(QStringLiteral("\"horizontal\":0.5"),
                                      QStringLiteral("\"horizontal\":0.75")));
        row("horizontal below range", R"({"version":3,"horizontal":-1})",
            QString(defaults).replace(QStringLiteral("\"horizontal\":0.5"),
                                      QStringLiteral("\"horizontal\":0.25")));
        row("horizontal as text", R"({"version":3,"horizontal":"0.4"})", defaults);
        row("vertical clamped and non-numbers",
            R"({"version":3,"slots":["diff",null,"graph",null,"tags",null],)"
            R"("vertical":[0.1,"0.6",0.6]})",
            QStringLiteral(R"({"version":3,"rows":false,"slots":["diff",null,"graph",null,)"
                           R"("tags",null],"joined":[false,false,false],"horizontal":0.5,)"
                           R"("vertical":[0.25,0.5,0.6]})"));
        // Groups 1 and 2 survive compaction, so their joined flags [true, false] and ratios [0.4,
        // 0.7] move along with them.
        row("compacting keeps each group's entries",
            R"({"version":3,"slots":[null,null,"photo",null,"graph","diff"],)"
            R"("joined":[true,true,false],"vertical":[0.3,0.4,0.7]})",
            QStringLiteral(R"({"version":3,"rows":false,"slots":["photo",null,"graph","diff"],)"
                           R"("joined":[true,false],"horizontal":0.5,"vertical":[0.4,0.7]})"));
    }

    void reading() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const TilingLayout layout = TilingLayout::fromJson(json::parse(input.toUtf8()));
        QCOMPARE(written(layout), expected);
        // Every layout fromJson returns must already satisfy the invariants, without a separate
        // compact().
        QCOMPARE(test::layoutProblem(layout), QString());
        // Reading what was written gives the same value back.
        const TilingLayout again = TilingLayout::fromJson(layout.toJson().toJsonValue());
        QVERIFY(again == layout);
        QCOMPARE(written(again), expected);
    }

    // NaN and both infinities fall back to 0.5 instead of being clamped, unlike the value 2 in the
    // reading table. The object is built directly because JSON text has no way to express these
    // numbers.
    void nonFiniteRatios() {
        for (const double bad :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
            QJsonObject value{{QStringLiteral("version"), 3},
                              {QStringLiteral("horizontal"), bad},
                              {QStringLiteral("vertical"), QJsonArray{bad, -bad}}};
            const TilingLayout layout = TilingLayout::fromJson(value);
            QCOMPARE(layout.horizontal(), 0.5);
            QCOMPARE(layout.vertical(), (QList<double>{0.5, 0.5}));
        }
    }

    // toolOf keeps the text before the first '#'. Ids are case sensitive, so "Diff" is rejected,
    // and an instance suffix keeps an id valid.
    void toolOfAndValidity() {
        QCOMPARE(TilingLayout::toolOf(QStringLiteral("diff#2")), QStringLiteral("diff"));
        QCOMPARE(TilingLayout::toolOf(QStringLiteral("notes")), QStringLiteral("notes"));
        QCOMPARE(TilingLayout::toolOf(QStringLiteral("a#b#c")), QStringLiteral("a"));
        QVERIFY(TilingLayout::isValidId(QStringLiteral("conflicts#12")));
        QVERIFY(!TilingLayout::isValidId(QStringLiteral("Diff")));
        QVERIFY(!TilingLayout::isValidId(QString()));
        QCOMPARE(TilingLayout::toolIds().size(), 10);
    }

    // groups() lists group indexes with an occupant; occupied() lists slot indexes. For [-, -,
    // diff, - | graph, tags] these are groups 1 and 2, and slots 2, 4 and 5.
    void derivedLists() {
        const TilingLayout layout = layoutWith(
            {{}, {}, QStringLiteral("diff"), {}, QStringLiteral("graph"), QStringLiteral("tags")});
        QCOMPARE(layout.groups(), (QList<int>{1, 2}));
        QCOMPARE(layout.occupied(), (QList<int>{2, 4, 5}));
    }

    // nextColumn returns the first slot of an empty group, or appends a group with joined false
    // and ratio 0.5 when none is empty: 4 slots grow to 6.
    void nextColumn() {
        TilingLayout free = layoutWith({QStringLiteral("diff"), {}, {}, {}});
        QCOMPARE(free.nextColumn(), 2);
        QCOMPARE(free.slotIds().size(), 4);

        TilingLayout full = layoutWith({QStringLiteral("diff"), {}, QStringLiteral("graph"), {}});
        QCOMPARE(full.nextColumn(), 4);
        QCOMPARE(full.slotIds().size(), 6);
        QCOMPARE(full.joined().size(), 3);
        QCOMPARE(full.vertical().last(), 0.5);
    }

    // Instance numbers are filled from 1 upward at the first gap: with #1 and #3 taken, diff gets
    // #2.
    void newInstance() {
        const TilingLayout layout = layoutWith(
            {QStringLiteral("diff"), QStringLiteral("diff#1"), QStringLiteral("diff#3"), {}});
        QCOMPARE(layout.newInstance(QStringLiteral("diff")), QStringLiteral("diff#2"));
        QCOMPARE(layout.newInstance(QStringLiteral("graph")), QStringLiteral("graph#1"));
    }

    // Placing at 9 grows the layout to 10 slots and 5 groups, which breaks the invariants until
    // compact() runs. The map compact() returns covers both slots of each kept group, including
    // the empty slot 8. Compaction still keeps two groups.
    void placeGrowsAndSwaps() {
        TilingLayout layout;
        layout.place(QStringLiteral("graph"), 9);
        QCOMPARE(layout.slotIds().size(), 10);
        QCOMPARE(layout.at(9), QStringLiteral("graph"));
        QCOMPARE(layout.joined().size(), 5);
        QCOMPARE(test::layoutProblem(layout).isEmpty(), false); // not compacted yet
        QCOMPARE(layout.compact(), (QMap<int, int>{{8, 0}, {9, 1}}));
        QCOMPARE(shown(layout), strings({"-", "graph", "-", "-"}));

        TilingLayout swap = layoutWith({QStringLiteral("diff"), {}, QStringLiteral("notes"), {}});
        // Placing a window onto an occupied slot swaps the two windows. An invalid id or a
        // negative index leaves the layout untouched.
        swap.place(QStringLiteral("notes"), 0);
        QCOMPARE(shown(swap), strings({"notes", "-", "diff", "-"}));
        swap.place(QStringLiteral("bogus"), 1);
        swap.place(QStringLiteral("diff"), -1);
        QCOMPARE(shown(swap), strings({"notes", "-", "diff", "-"}));
    }

    void placeClearsJoined() {
        TilingLayout layout = layoutWith(
            {QStringLiteral("diff"), {}, QStringLiteral("notes"), QStringLiteral("tags")});
        layout.setJoined(0, true);
        // setJoined is refused while a group's second section holds a window. Placing notes into
        // slot 1 then clears group 0's flag, because its second section is now occupied.
        layout.setJoined(1, true); // refused: its second section is occupied
        QCOMPARE(layout.joined(), (QList<bool>{true, false}));
        layout.place(QStringLiteral("notes"), 1);
        QCOMPARE(layout.joined(), (QList<bool>{false, false}));

        // A window leaving an odd slot for a joined group's second section clears that flag.
        TilingLayout other = layoutWith({QStringLiteral("diff"), {}, {}, QStringLiteral("tags")});
        other.setJoined(0, true);
        // The swap puts diff into slot 3 and leaves slot 1 empty, so group 0 stays joined.
        other.place(QStringLiteral("tags"), 0);
        QCOMPARE(shown(other), strings({"tags", "-", "-", "diff"}));
        QCOMPARE(other.joined(), (QList<bool>{true, false}));
    }

    void neighbor_data() {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("direction");
        // In columns mode a group's two sections stack vertically and groups run left to right;
        // rows mode turns both by a quarter. Moves skip empty groups and may land on an empty
        // slot, but never start from one.
        QTest::addColumn<int>("expected"); // -1: none
        // Layout: [diff, graph | -, - | notes, -]: the middle group is empty.
        QTest::newRow("bottom right lands on empty bottom") << false << 1 << "right" << 5;
        QTest::newRow("top right skips empty group") << false << 0 << "right" << 4;
        QTest::newRow("left from third group") << false << 4 << "left" << 0;
        QTest::newRow("right from last group") << false << 4 << "right" << -1;
        QTest::newRow("left from first group") << false << 0 << "left" << -1;
        QTest::newRow("down from top") << false << 0 << "down" << 1;
        QTest::newRow("down from bottom") << false << 1 << "down" << -1;
        QTest::newRow("up from top") << false << 0 << "up" << -1;
        QTest::newRow("down to empty bottom") << false << 4 << "down" << 5;
        QTest::newRow("from empty slot") << false << 2 << "left" << -1;
        QTest::newRow("outside") << false << 9 << "left" << -1;
        QTest::newRow("negative") << false << -1 << "down" << -1;
        QTest::newRow("unknown direction") << false << 0 << "sideways" << -1;
        QTest::newRow("rows: right is the second section") << true << 0 << "right" << 1;
        QTest::newRow("rows: left from first section") << true << 0 << "left" << -1;
        QTest::newRow("rows: down is the next group") << true << 1 << "down" << 5;
        QTest::newRow("rows: up is the previous group") << true << 4 << "up" << 0;
    }

    void neighbor() {
        QFETCH(bool, rows);
        QFETCH(int, index);
        QFETCH(QString, direction);
        QFETCH(int, expected);
        const TilingLayout layout = layoutWith(
            {QStringLiteral("diff"), QStringLiteral("graph"), {}, {}, QStringLiteral("notes"), {}},
            rows);
        // An empty optional shows up as the table's -1.
        QCOMPARE(layout.neighbor(index, direction).value_or(-1), expected);
    }

    void dock_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QStringList>("after");
        // The result is the window's slot after compaction, or -1 for an unknown window. A first
        // row whose before and after lists are the same object means nothing may change.
        QTest::addColumn<int>("result");
        const QStringList three = strings({"diff", "graph", "notes", ""});
        QTest::newRow("onto itself") << three << "notes" << 2 << "before" << three << 2;
        QTest::newRow("unknown window") << three << "tags" << 0 << "center" << three << -1;
        // Trace: a new group holding notes goes before group 0, and notes' old group, now empty,
        // is removed, giving [notes, - | diff, graph] with notes at 0.
        QTest::newRow("before") << three << "notes" << 0 << "before"
                                << strings({"notes", "-", "diff", "graph"}) << 0;
        QTest::newRow("after") << three << "notes" << 1 << "after"
                               << strings({"diff", "graph", "notes", "-"}) << 2;
        QTest::newRow("before a later group, source group removed")
            << strings({"diff", "", "notes", "", "graph", ""}) << "diff" << 4 << "before"
            << strings({"notes", "-", "diff", "-", "graph", "-"}) << 2;
        QTest::newRow("first swaps with a full group")
            << three << "notes" << 1 << "first" << strings({"notes", "graph", "diff", "-"}) << 0;
        QTest::newRow("first moves a lone window down")
            << strings({"diff", "", "notes", ""}) << "notes" << 1 << "first"
            << strings({"notes", "diff", "-", "-"}) << 0;
        QTest::newRow("second moves a lone window up")
            << strings({"", "diff", "notes", ""}) << "notes" << 0 << "second"
            << strings({"diff", "notes", "-", "-"}) << 1;
        QTest::newRow("second into an empty section")
            << strings({"diff", "", "notes", ""}) << "notes" << 0 << "second"
            << strings({"diff", "notes", "-", "-"}) << 1;
        QTest::newRow("center swaps") << strings({"diff", "", "notes", ""}) << "notes" << 0
                                      << "center" << strings({"notes", "-", "diff", "-"}) << 0;
        // diff moves to slot 5, its emptied first group is removed, and everything shifts down by
        // one group, so the result is slot 3.
        QTest::newRow("center onto an empty slot of another group")
            << strings({"diff", "", "notes", "", "graph", ""}) << "diff" << 5 << "center"
            << strings({"notes", "-", "graph", "diff"}) << 3;
    }

    void dock() {
        QFETCH(QStringList, before);
        QFETCH(QString, id);
        QFETCH(int, target);
        QFETCH(QString, zone);
        QFETCH(QStringList, after);
        QFETCH(int, result);
        TilingLayout layout = layoutWith(before);
        const TilingLayout original = layout;
        QCOMPARE(layout.dock(id, target, zone), result);
        // For unchanged rows the whole layout is compared, ratios and flags included; otherwise
        // only the slot list.
        if (after == before)
            QVERIFY(layout == original);
        else
            QCOMPARE(shown(layout), after);
        QCOMPARE(test::layoutProblem(layout), QString());
    }

    void dockClearsJoined() {
        TilingLayout layout = layoutWith({QStringLiteral("diff"), {}, QStringLiteral("notes"), {}});
        layout.setJoined(0, true);
        // Docking into a joined group's second section clears that group's flag.
        QCOMPARE(layout.dock(QStringLiteral("notes"), 0, QStringLiteral("second")), 1);
        QCOMPARE(layout.joined(), (QList<bool>{false, false}));
    }

    void dockOutsideTheLayout() {
        TilingLayout layout = layoutWith({QStringLiteral("diff"), {}, QStringLiteral("notes"), {}});
        // A target outside the slot range changes nothing and returns the window's current slot.
        QCOMPARE(layout.dock(QStringLiteral("notes"), 11, QStringLiteral("after")), 2);
        QCOMPARE(shown(layout), strings({"diff", "-", "notes", "-"}));
        QCOMPARE(layout.dock(QStringLiteral("notes"), -3, QStringLiteral("before")), 2);
        QCOMPARE(shown(layout), strings({"diff", "-", "notes", "-"}));
    }

    void compactMap() {
        TilingLayout layout = layoutWith({{},
                                          {},
                                          QStringLiteral("diff"),
                                          {},
                                          {},
                                          {},
                                          QStringLiteral("graph"),
                                          QStringLiteral("tags")});
        // Group 3's ratio is set before compacting, so the check below can show it following the
        // group to index 1.
        layout.setVertical(3, 0.7);
        const QMap<int, int> moved = layout.compact();
        QCOMPARE(moved, (QMap<int, int>{{2, 0}, {3, 1}, {6, 2}, {7, 3}}));
        QCOMPARE(shown(layout), strings({"diff", "-", "graph", "tags"}));
        QCOMPARE(layout.vertical(), (QList<double>{0.5, 0.7}));

        // A layout with no windows yields an empty map and shrinks to the minimum of four slots.
        TilingLayout empty = layoutWith({{}, {}, {}, {}, {}, {}});
        QVERIFY(empty.compact().isEmpty());
        QCOMPARE(empty.slotIds().size(), 4);
    }

    void settersClamp() {
        TilingLayout layout;
        // Horizontal ratios are clamped, 0.9 to 0.75, and NaN resets to 0.5 rather than keeping
        // the earlier value. Vertical ratios clamp up to 0.25, and an unknown group index or slot
        // is ignored.
        layout.setHorizontal(0.9);
        QCOMPARE(layout.horizontal(), 0.75);
        layout.setHorizontal(std::numeric_limits<double>::quiet_NaN());
        QCOMPARE(layout.horizontal(), 0.5);
        layout.setVertical(1, 0.1);
        QCOMPARE(layout.vertical().at(1), 0.25);
        layout.setVertical(7, 0.3); // no such group
        QCOMPARE(layout.vertical().size(), 2);
        layout.clearSlot(99);
        QCOMPARE(test::layoutProblem(layout), QString());
    }
};

// No widgets are made here, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TilingLayoutTest)
#include "tst_tiling_layout.moc"
