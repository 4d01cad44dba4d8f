// The workspace controller without a screen: commands as tables (start layout, commands, the
// layout and focus they leave), hostile stored layouts, the motion record, scrolling and the
// key table.

#include "platform/JsonRead.h"
#include "support/TilingInvariants.h"
#include "tiling/model/TilingShortcuts.h"
#include "tiling/workspace/CanvasPort.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceKeys.h"
#include "ui/theme/Theme.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace corvant;
using Kind = KeyEventData::Kind;

namespace {

// "diff,-,graph,-" → a layout with those slots ("-" is an empty slot), column orientation.
TilingLayout layoutOf(const QString& ids, bool rows = false) {
    // Each comma-separated token becomes one array element in order, so "diff,-,graph" gives
    // ["diff", null, "graph"]; the layout then goes through TilingLayout::fromJson, the same path
    // a stored layout takes.
    QJsonArray array;
    for (const QString& id : ids.split(u',')) {
        if (id == u"-")
            array.append(QJsonValue::Null);
        else
            array.append(id);
    }
    return TilingLayout::fromJson(QJsonObject{{"version", 3}, {"rows", rows}, {"slots", array}});
}

// The inverse of layoutOf: null slot ids print as "-", so a layout compares with a table row as
// plain text, for example "diff,-,graph,-".
QString slotsOf(const TilingLayout& layout) {
    QStringList out;
    for (const QString& id : layout.slotIds())
        out << (id.isNull() ? QStringLiteral("-") : id);
    return out.join(u',');
}

// The canvas, as far as the controller sees it: a scroll position, no widgets. Scroll
// animations finish when the test says so.
class FakeCanvas : public CanvasPort {
public:
    // False stands for a canvas that has no size yet; reveal keeps retrying until this turns true.
    bool isAttached = true;
    // The viewport and content extents set maxOffset; with the defaults that is 3000 - 1000 =
    // 2000.
    double viewport = 1000;
    double content = 3000;
    double position = 0;
    // Target of the scroll animation in flight; position does not move until finishAnimation.
    std::optional<double> animatingTo;
    // Completion callback of that animation, held until the test finishes it or stopScrolling
    // drops it.
    std::function<void()> arrived;
    // Every slot passed to focusFrame, in call order.
    QList<int> focused;
    // Counts stopScrolling calls.
    int stops = 0;

    bool attached() const override { return isAttached; }
    double viewportExtent() const override { return viewport; }
    double offset() const override { return position; }
    // Clamped at zero, so content shorter than the viewport (500 in 1000) gives 0 rather than
    // -500.
    double maxOffset() const override { return std::max(0.0, content - viewport); }
    // Only records the target and the callback; a second call replaces the first callback without
    // running it.
    void animateTo(double target, std::function<void()> done) override {
        animatingTo = target;
        arrived = std::move(done);
    }
    // Moves at once and drops the animation target, so a later finishAnimation does nothing; the
    // held callback is not run here.
    void jumpTo(double target) override {
        animatingTo.reset();
        position = target;
    }
    // Clears both target and callback, so an interrupted animation never reports that it arrived.
    void stopScrolling() override {
        ++stops;
        animatingTo.reset();
        arrived = nullptr;
    }
    // Every slot counts as having a frame, so reveal and focus never wait for one to appear.
    bool hasFrame(int) const override { return true; }
    void focusFrame(int slot) override { focused.append(slot); }
    // Completes the pending animation: position takes the target, and the callback is taken out
    // before it runs, so a callback that starts a new animation keeps the new callback.
    void finishAnimation() {
        if (!animatingTo)
            return;
        position = *animatingTo;
        animatingTo.reset();
        if (auto done = std::exchange(arrived, nullptr))
            done();
    }
};

// Builds a controller whose application hooks are fakes that count saves, answer questions and
// record commands.
struct Harness {
    // Counts saveLayout calls; the command tables compare it with their expected number of saves.
    int saves = 0;
    // Read afresh each time the controller calls options.busy, so a test can flip it between
    // commands.
    bool busy = false;
    std::optional<bool> answer; // none: the question stays open
    // Every question asked, in order, including those left unanswered.
    QList<WorkspaceConfirmation> asked;
    // Ids the application reports as holding scratchpad text; discardScratchpad removes from this
    // list.
    QStringList scratchpads;
    // Names of the lent toolbar commands that actually ran.
    QStringList ran;
    std::unique_ptr<WorkspaceController> controller;

    // The option lambdas capture this, so the harness must stay where it was built for as long as
    // the controller lives.
    explicit Harness(const TilingLayout& layout) {
        WorkspaceOptions options;
        options.saveLayout = [this](const TilingLayout&) { ++saves; };
        options.busy = [this] { return busy; };
        // When answer is set, done runs inside the confirm call; when it is empty, done is dropped
        // and nothing follows from the question.
        options.confirm = [this](WorkspaceConfirmation question, std::function<void(bool)> done) {
            asked.append(question);
            if (answer)
                done(*answer);
        };
        // Returns the current list by value each time, so changes the test makes later are seen.
        options.scratchpads = [this] { return scratchpads; };
        options.discardScratchpad = [this](const QString& id) { scratchpads.removeAll(id); };
        options.commitMessage = [] { return QStringLiteral("application message"); };
        // Only these three names are lent as commands; any other toolbar id, such as "search",
        // finds no entry here.
        for (const char* name : {"settings", "refresh", "pull"}) {
            const QString command = QString::fromLatin1(name);
            options.commands.insert(command, [this, command] { ran.append(command); });
        }
        // The options are moved into the controller; tests that need another hook replace it
        // afterwards through c().options().
        controller = std::make_unique<WorkspaceController>(layout, std::move(options));
    }
    WorkspaceController& c() { return *controller; }
};

// Runs one step of a command script on the controller.
void run(WorkspaceController& c, const QString& step) {
    const QString verb = step.section(u':', 0, 0);
    const QString arg = step.section(u':', 1);
    if (verb == u"open")
        c.open(arg);
    else if (verb == u"dup")
        c.open(arg, true);
    else if (verb == u"close")
        c.closeWindow(arg.isEmpty() ? c.active() : arg.toInt());
    else if (verb == u"focus")
        c.focusSequential(arg.toInt());
    else if (verb == u"move")
        c.moveActive(arg);
    else if (verb == u"split")
        c.moveToNewGroup(c.active());
    else if (verb == u"join")
        c.join(arg.isEmpty() ? c.active() : arg.toInt());
    else if (verb == u"max")
        c.toggleMaximize(c.active());
    else if (verb == u"rows")
        c.changeOrientation(!c.layout().rows());
    else if (verb == u"reset")
        c.reset();
    else if (verb == u"activate")
        c.activate(arg.toInt());
    else if (verb == u"drop") { // drop:<id>:<slot>:<zone>
        // Parts are id, slot and zone; "drop:graph:0:" yields an empty zone, and value(2) also
        // gives an empty string when the zone is absent.
        const QStringList parts = arg.split(u':');
        const int slot = parts.at(1).toInt();
        // The zone is set on the target slot before the drop, so the drop reads it.
        c.setDockZone(slot, parts.value(2));
        c.drop(parts.at(0), slot);
    } else if (verb == u"toolbar")
        c.activateToolbar(arg);
    else if (verb == u"window")
        c.activateWindowAction(arg);
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

// The pressed key is appended to the held keys, so held lists the modifiers and the key itself, as
// during a real press.
KeyEventData press(keys::Logical logical, keys::Physical physical, QList<keys::Physical> held,
                   bool editing = false) {
    KeyEventData data;
    data.kind = Kind::Press;
    data.logicalKey = logical;
    data.physicalKey = physical;
    held << physical;
    data.setHeld(held);
    // True stands for focus in a text field, where the right Alt bindings are not dispatched.
    data.editingText = editing;
    return data;
}

} // namespace

class WorkspaceControllerTest : public QObject {
    Q_OBJECT

private slots:
    // Animations are on by default so scrolls go through animateTo; panJumpsWithoutMotion turns
    // them off and back on.
    void initTestCase() { Theme::setAnimationsEnabled(true); }

    // One row per case: start layout (with optional prefixes), start active slot, '|'-separated
    // script, then expected slots, active slot, maximised slot and save count.
    void commands_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expectedSlots");
        QTest::addColumn<int>("expectedActive");
        QTest::addColumn<int>("expectedMaximized"); // -1: none
        QTest::addColumn<int>("saves");

        // Opening.
        QTest::newRow("open into the first empty group") << "diff,-,-,-" << 0 << "open:graph"
                                                         << "diff,-,graph,-" << 2 << -1 << 1;
        // With no empty group, a new pair of slots is appended and the tool takes the first
        // section, slot 4.
        QTest::newRow("open appends a group when none is empty")
            << "diff,-,graph,-" << 0 << "open:tags"
            << "diff,-,graph,-,tags,-" << 4 << -1 << 1;
        // Nothing in the layout changes, so nothing is saved.
        QTest::newRow("open of an open tool only focuses it, unsaved")
            << "diff,-,graph,-" << 0 << "open:graph"
            << "diff,-,graph,-" << 2 << -1 << 0;
        // The copy gets the suffix "#1" and lands in the first empty group, slot 2.
        QTest::newRow("duplicate opens tool#1") << "diff,-,-,-" << 0 << "dup:diff"
                                                << "diff,-,diff#1,-" << 2 << -1 << 1;
        // activate:1 makes diff#1 the last diff window used, so after graph is opened, open:diff
        // returns to slot 1, not slot 0.
        QTest::newRow("open focuses the window of the tool used last")
            << "diff,diff#1,-,-" << 0 << "activate:1|open:graph|open:diff"
            << "diff,diff#1,graph,-" << 1 << -1 << 1;
        // An id no tool knows leaves slots, focus and the save count untouched.
        QTest::newRow("open of an unknown tool does nothing")
            << "diff,-,-,-" << 0 << "open:nonsense"
            << "diff,-,-,-" << 0 << -1 << 0;
        // Closing.
        QTest::newRow("close picks the nearest window, the lower on a tie")
            << "a0,a1,a2,a3" << 2 << "close"
            << "a0,a1,-,a3" << 1 << -1 << 1;
        // Closing the only window leaves four empty slots and active slot 0.
        QTest::newRow("close of the last window empties the canvas") << "diff,-,-,-" << 0 << "close"
                                                                     << "-,-,-,-" << 0 << -1 << 1;
        // Closing slot 0 empties group 0; compaction removes that group, so tags and history slide
        // to slots 0 and 1 and the empty pair is appended.
        QTest::newRow("close compacts and renumbers") << "graph,-,tags,history" << 0 << "close"
                                                      << "tags,history,-,-" << 0 << -1 << 1;
        // Slot 1 holds nothing, so there is nothing to close and nothing to save.
        QTest::newRow("close of an empty slot does nothing") << "diff,-,-,-" << 0 << "close:1"
                                                             << "diff,-,-,-" << 0 << -1 << 0;
        // Focus.
        QTest::newRow("focus next") << "diff,graph,-,-" << 0 << "focus:1"
                                    << "diff,graph,-,-" << 1 << -1 << 0;
        // Focus follows occupied slots in order and does not wrap from the last to the first.
        QTest::newRow("focus next on the last window does nothing")
            << "diff,graph,-,-" << 1 << "focus:1"
            << "diff,graph,-,-" << 1 << -1 << 0;
        // Likewise no wrap from the first window back to the last.
        QTest::newRow("focus previous on the first does nothing")
            << "diff,graph,-,-" << 0 << "focus:-1"
            << "diff,graph,-,-" << 0 << -1 << 0;
        // Moving focus clears the maximised slot, so expectedMaximized is -1 here.
        QTest::newRow("focus leaves a maximised window") << "diff,graph,-,-" << 0 << "max|focus:1"
                                                         << "diff,graph,-,-" << 1 << -1 << 0;
        // Moving.
        QTest::newRow("move down into the empty second section")
            << "diff,-,graph,-" << 0 << "move:down"
            << "-,diff,graph,-" << 1 << -1 << 1;
        // Slot 1 is the bottom of group 0; right swaps it with slot 3, the bottom of group 1, and
        // focus follows the window to slot 3.
        QTest::newRow("move right from a bottom slot swaps with the next bottom slot")
            << "diff,history,graph,tags" << 1 << "move:right"
            << "diff,tags,graph,history" << 3 << -1 << 1;
        // Slot 3 is the bottom of the last group, so no slot lies to its right.
        QTest::newRow("move right from the bottom of the last group does nothing")
            << "diff,history,graph,tags" << 3 << "move:right"
            << "diff,history,graph,tags" << 3 << -1 << 0;
        // Down has no section below a bottom slot in column orientation.
        QTest::newRow("move down from a bottom slot does nothing")
            << "diff,history,-,-" << 1 << "move:down"
            << "diff,history,-,-" << 1 << -1 << 0;
        // Left from slot 2 goes to slot 0, the same section one group earlier, and the two windows
        // swap.
        QTest::newRow("move left swaps with the same section of the previous group")
            << "diff,-,graph,-" << 2 << "move:left"
            << "graph,-,diff,-" << 0 << -1 << 1;
        // Down puts diff in slot 1; right then takes it to slot 3 and leaves group 0 empty, which
        // compaction removes: graph, diff in group 0, two saves, one per move.
        QTest::newRow("move down then right leaves an empty group, compacted away")
            << "diff,-,graph,-" << 0 << "move:down|move:right"
            << "graph,diff,-,-" << 1 << -1 << 2;
        // In row orientation right stays inside the group, from section 0 to section 1.
        QTest::newRow("in rows, right moves within the group")
            << "rows:diff,-,graph,-" << 0 << "move:right"
            << "-,diff,graph,-" << 1 << -1 << 1;
        // graph leaves the shared group for a new group appended after it, so it ends in slot 2.
        QTest::newRow("new group from a shared group") << "diff,graph,-,-" << 1 << "split"
                                                       << "diff,-,graph,-" << 2 << -1 << 1;
        // diff's new group is appended after graph; then its old, now empty group is compacted
        // away, so graph moves to slot 0 and diff to slot 2.
        QTest::newRow("new group from a lone window renumbers after compaction")
            << "diff,-,graph,-" << 0 << "split"
            << "graph,-,diff,-" << 2 << -1 << 1;
        // Join and split.
        QTest::newRow("join over an empty section needs no question")
            << "-,diff,graph,-" << 1 << "join"
            << "diff,-,graph,-" << 0 << -1 << 1;
        // "no:" declines the question, and a join that would close a window changes nothing.
        QTest::newRow("join declined changes nothing") << "no:diff,graph,-,-" << 1 << "join"
                                                       << "diff,graph,-,-" << 1 << -1 << 0;
        // Confirmed, the other window in the group, diff, closes and graph ends alone in slot 0.
        QTest::newRow("join confirmed closes the other window")
            << "yes:diff,graph,-,-" << 1 << "join"
            << "graph,-,-,-" << 0 << -1 << 1;
        // Maximise, orientation, reset.
        QTest::newRow("maximise is not saved") << "diff,graph,-,-" << 1 << "max"
                                               << "diff,graph,-,-" << 1 << 1 << 0;
        // The second toggle clears the maximised slot; neither toggle counts as a save.
        QTest::newRow("maximise twice restores") << "diff,graph,-,-" << 1 << "max|max"
                                                 << "diff,graph,-,-" << 1 << -1 << 0;
        // move:up swaps graph with diff and ends the maximised view; only the move is saved.
        QTest::newRow("a move ends the maximised view") << "diff,graph,-,-" << 1 << "max|move:up"
                                                        << "graph,diff,-,-" << 0 << -1 << 1;
        // open:graph focuses graph's window in slot 1 and carries the maximised view over to it,
        // without a save.
        QTest::newRow("opening a tool while maximised maximises its window")
            << "diff,graph,-,-" << 0 << "max|open:graph"
            << "diff,graph,-,-" << 1 << 1 << 0;
        // The slot text is unchanged, yet the orientation change counts as one save.
        QTest::newRow("orientation is saved") << "diff,graph,-,-" << 1 << "rows"
                                              << "diff,graph,-,-" << 1 << -1 << 1;
        // Confirmed, every slot empties and active goes to 0.
        QTest::newRow("reset confirmed empties the canvas")
            << "yes:diff,graph,tags,-" << 2 << "reset"
            << "-,-,-,-" << 0 << -1 << 1;
        // Declined, slots and active slot stay as they were.
        QTest::newRow("reset declined keeps everything") << "no:diff,graph,tags,-" << 2 << "reset"
                                                         << "diff,graph,tags,-" << 2 << -1 << 0;
        // Docking.
        QTest::newRow("drop before a group makes a new group there")
            << "diff,-,graph,-" << 2 << "drop:graph:0:before"
            << "graph,-,diff,-" << 0 << -1 << 1;
        // diff leaves group 0 and a new group is made after group 1; after compaction graph sits
        // at slot 0 and diff at slot 2.
        QTest::newRow("drop after") << "diff,-,graph,-,tags,-" << 0 << "drop:diff:2:after"
                                    << "graph,-,diff,-,tags,-" << 2 << -1 << 1;
        // graph drops on the second half of group 0; diff, its occupant, moves to the free first
        // half, and graph's old group is compacted away.
        QTest::newRow("drop on the second half moves the occupant to the free first")
            << "-,diff,graph,-" << 2 << "drop:graph:1:second"
            << "diff,graph,-,-" << 1 << -1 << 1;
        // With both halves of group 0 taken, graph and diff trade places.
        QTest::newRow("drop on the first half swaps when the group is full")
            << "diff,history,graph,-" << 2 << "drop:graph:0:first"
            << "graph,history,diff,-" << 0 << -1 << 1;
        // The empty zone after the last colon stands for the centre, which swaps.
        QTest::newRow("drop in the centre swaps") << "diff,-,graph,-" << 2 << "drop:graph:0:"
                                                  << "graph,-,diff,-" << 0 << -1 << 1;
        // Dropping a window on its own slot leaves everything as it was, without a save.
        QTest::newRow("drop onto itself does nothing")
            << "diff,-,graph,-" << 2 << "drop:graph:2:before"
            << "diff,-,graph,-" << 2 << -1 << 0;
        // Keys of the toolbar and window actions.
        QTest::newRow("toolbar close closes the active window")
            << "diff,graph,-,-" << 1 << "toolbar:close"
            << "diff,-,-,-" << 0 << -1 << 1;
        // busy does not block opening a tool from the toolbar.
        QTest::newRow("a tool opens while busy") << "busy:diff,-,-,-" << 0 << "toolbar:graph"
                                                 << "diff,-,graph,-" << 2 << -1 << 1;
        // Closing is refused while busy, so slots and saves stay unchanged.
        QTest::newRow("close is ignored while busy")
            << "busy:diff,graph,-,-" << 1 << "toolbar:close"
            << "diff,graph,-,-" << 1 << -1 << 0;
        // The slot text is unchanged, but orientation is saved once.
        QTest::newRow("orientation by key") << "diff,-,-,-" << 0 << "toolbar:orientation"
                                            << "diff,-,-,-" << 0 << -1 << 1;
        // The active window's tool is copied, so graph#1 lands in the first empty group.
        QTest::newRow("window action duplicate") << "graph,-,-,-" << 0 << "window:duplicate"
                                                 << "graph,-,graph#1,-" << 2 << -1 << 1;
        // diff, the active window in slot 1, leaves graph's group for a new group in slot 2.
        QTest::newRow("window action new group") << "graph,diff,-,-" << 1 << "window:newGroup"
                                                 << "graph,-,diff,-" << 2 << -1 << 1;
        // With no active window, each action finds nothing to act on.
        QTest::newRow("window actions on an empty canvas do nothing")
            << "-,-,-,-" << 0 << "window:maximize|window:newGroup|window:duplicate"
            << "-,-,-,-" << 0 << -1 << 0;
    }

    void commands() {
        QFETCH(QString, start);
        QFETCH(int, active);
        QFETCH(QString, script);
        QFETCH(QString, expectedSlots);
        QFETCH(int, expectedActive);
        QFETCH(int, expectedMaximized);
        QFETCH(int, saves);

        // Prefixes may be stacked in any order; each pass strips one, for example
        // "yes:rows:diff,-" gives answer true, rows true, then "diff,-".
        std::optional<bool> answer;
        bool rows = false;
        bool busy = false;
        for (;;) { // prefixes: yes:/no: answer the question, rows:, busy:
            if (start.startsWith(u"yes:"))
                answer = true;
            else if (start.startsWith(u"no:"))
                answer = false;
            else if (start.startsWith(u"rows:"))
                rows = true;
            else if (start.startsWith(u"busy:"))
                busy = true;
            else
                break;
            start = start.section(u':', 1);
        }
        // Ids a0…a3 stand for four different tools.
        const QStringList tools{"changes", "history", "graph", "diff"};
        // a0 to a3 become real tool ids in both the start and the expected text, so "a0,a1,-,a3"
        // reads "changes,history,-,diff".
        QString real = start;
        QString expected = expectedSlots;
        for (int i = 0; i < 4; ++i) {
            real.replace(QStringLiteral("a%1").arg(i), tools[i]);
            expected.replace(QStringLiteral("a%1").arg(i), tools[i]);
        }
        // The harness gets the prefix-free layout; answer and busy are set before any step runs.
        Harness h(layoutOf(real, rows));
        h.answer = answer;
        h.busy = busy;
        // Sets the starting focus; rows that only focus expect no save, so activation is not
        // counted.
        h.c().activate(active);
        for (const QString& step : script.split(u'|'))
            run(h.c(), step);

        QCOMPARE(slotsOf(h.c().layout()), expected);
        QCOMPARE(h.c().active(), expectedActive);
        QCOMPARE(h.c().maximized().value_or(-1), expectedMaximized);
        QCOMPARE(h.saves, saves);
        // An empty problem string means the layout still keeps the invariants the support helper
        // checks.
        QCOMPARE(test::layoutProblem(h.c().layout()), QString());
    }

    // joined holds one flag per group; a join only asks when the other section holds a window.
    void joinAsksOnlyWhenItClosesAWindow() {
        Harness h(layoutOf("diff,graph,tags,-"));
        h.answer = true;
        h.c().join(2); // the other section is empty
        QVERIFY(h.asked.isEmpty());
        QCOMPARE(h.c().layout().joined(), (QList<bool>{false, true}));
        h.c().join(2); // joined: split again
        QVERIFY(h.asked.isEmpty());
        QCOMPARE(h.c().layout().joined(), (QList<bool>{false, false}));
        // Group 0 holds diff and graph, so this join asks once, and the true answer closes graph.
        h.c().join(0);
        QCOMPARE(h.asked, QList<WorkspaceConfirmation>{WorkspaceConfirmation::Join});
        QCOMPARE(slotsOf(h.c().layout()), QStringLiteral("diff,-,tags,-"));
        QCOMPARE(h.c().layout().joined(), (QList<bool>{true, false}));
    }

    void aQuestionAnsweredAfterTheLayoutChangedActsOnTheWindowWhereItIsNow() {
        Harness h(layoutOf("diff,graph,-,-"));
        std::function<void(bool)> later;
        // The hook keeps the callback without answering, so the question stays open while the
        // layout changes.
        h.c().options().confirm = [&](WorkspaceConfirmation, std::function<void(bool)> done) {
            later = std::move(done);
        };
        // Asks to close diff, the other window in graph's group.
        h.c().join(1);
        QVERIFY(later);
        h.c().moveToNewGroup(1); // graph leaves the group while the question is open
        // The answer acts on graph where it now is, slot 2, whose other section is empty, so diff
        // stays open.
        later(true);
        QCOMPARE(slotsOf(h.c().layout()), QStringLiteral("diff,-,graph,-"));
    }

    // Each window id has its own memory; a duplicate starts from the memory of the active window
    // only when that window belongs to the same tool.
    void duplicateCopiesTheActiveWindowsSelections() {
        Harness h(layoutOf("diff,changes,-,-"));
        GitCommit commit{QStringLiteral("abc1234"), QStringLiteral("subject"), {}, {}};
        h.c().memory("diff").commit = commit;
        h.c().memory("diff").stashMessage = QStringLiteral("kept aside");
        h.c().activate(0);
        h.c().open("diff", true);
        QCOMPARE(h.c().activeId(), QStringLiteral("diff#1"));
        QCOMPARE(h.c().memory("diff#1").commit, std::optional(commit));
        QCOMPARE(h.c().memory("diff#1").stashMessage, QStringLiteral("kept aside"));

        // A duplicate of "changes" starts with the application's message.
        h.c().activate(1);
        // A changes duplicate takes its commit message from options.commitMessage rather than
        // copying it.
        h.c().open("changes", true);
        QCOMPARE(h.c().memory("changes#1").commitMessage, QStringLiteral("application message"));

        // A duplicate of another tool's window copies nothing.
        h.c().activate(0);
        // The active window is diff, not graph, so graph#1 gets no commit.
        h.c().open("graph", true);
        QVERIFY(!h.c().memory("graph#1").commit);
    }

    // After a close the id no longer appears in memories(), yet reopening the same id brings its
    // commit message back.
    void closedWindowsKeepTheirTexts() {
        Harness h(layoutOf("changes,changes#1,-,-"));
        h.c().memory("changes#1").commitMessage = QStringLiteral("half-written");
        h.c().closeWindow(1);
        QVERIFY(!h.c().memories().contains("changes#1"));
        // changes#1 is free again, so the duplicate reuses that suffix.
        h.c().open("changes", true); // the same id again
        QCOMPARE(h.c().activeId(), QStringLiteral("changes#1"));
        QCOMPARE(h.c().memory("changes#1").commitMessage, QStringLiteral("half-written"));
    }

    // Ids the application still holds text for are skipped when a new suffix is chosen, so a fresh
    // pad never opens on old text.
    void newScratchpadNeverReusesAClosedOnesContent() {
        Harness h(layoutOf("notes,-,-,-"));
        h.scratchpads = {"notes", "notes#1"}; // notes#1 is closed but holds text
        // notes is open and notes#1 holds text, so the next free suffix is #2.
        h.c().open("notes", true);
        QCOMPARE(h.c().activeId(), QStringLiteral("notes#2"));
        QCOMPARE(h.c().closedScratchpads(), QStringList{"notes#1"});

        // Restoring opens it under its own id; discarding asks and forgets only closed ones.
        h.c().open("notes", false, "notes#1");
        // Passing the id as the third argument reopens that very scratchpad.
        QCOMPARE(h.c().activeId(), QStringLiteral("notes#1"));
        h.c().closeWindow(h.c().active());
        h.answer = true;
        // Only closed pads are discarded: notes#1, closed again above, is removed through
        // discardScratchpad, while notes stays.
        h.c().clearClosedScratchpads();
        QCOMPARE(h.asked.last(), WorkspaceConfirmation::DiscardClosedScratchpads);
        QCOMPARE(h.scratchpads, QStringList{"notes"});
        // The tool's last-window record no longer points at the discarded id.
        QVERIFY(!h.c().lastWindowOfTool().values().contains("notes#1"));
    }

    // The hook is read at each close; while it returns true the close is refused and the window
    // stays active.
    void conflictEditorStaysOpenWhileItsDraftIsBusy() {
        Harness h(layoutOf("conflicts,-,-,-"));
        bool draftBusy = true;
        h.c().options().conflictEditorBusy = [&] { return draftBusy; };
        h.c().closeWindow(0);
        QCOMPARE(h.c().activeId(), QStringLiteral("conflicts"));
        draftBusy = false;
        h.c().closeWindow(0);
        QVERIFY(h.c().layout().occupied().isEmpty());
    }

    // refresh runs while idle; pull and windowMenu are ignored while busy; search is not a lent
    // command.
    void toolbarCommandsRespectBusy() {
        Harness h(layoutOf("-,-,-,-"));
        h.c().activateToolbar("refresh");
        h.busy = true;
        h.c().activateToolbar("pull");
        h.c().activateToolbar("windowMenu");
        h.busy = false;
        // The spy starts after the busy attempt, so it counts only the idle request.
        QSignalSpy menu(&h.c(), &WorkspaceController::windowMenuRequested);
        h.c().activateToolbar("windowMenu");
        h.c().activateToolbar("search"); // not lent by the application: nothing
        QCOMPARE(h.ran, QStringList{"refresh"});
        QCOMPARE(menu.size(), 1);
    }

    // A new snapshot bumps each memory's generation, refreshes changes still listed, and clears
    // changes whose file is gone.
    void newSnapshotReleasesMemoriesAndFollowsFiles() {
        Harness h(layoutOf("diff,diff#1,-,-"));
        h.c().memory("diff").change = GitChange{"a.txt", " M", {}, {}};
        h.c().memory("diff#1").change = GitChange{"gone.txt", " M", {}, {}};
        const int generation = h.c().memory("diff").generation;
        RepositorySnapshot snapshot;
        snapshot.changes = {GitChange{"a.txt", "M ", {}, {}}};
        // a.txt is listed with a new status, gone.txt is not listed at all.
        h.c().snapshotChanged(snapshot);
        QCOMPARE(h.c().memory("diff").generation, generation + 1);
        QCOMPARE(h.c().memory("diff").change->status, QStringLiteral("M "));
        QVERIFY(!h.c().memory("diff#1").change);
    }

    // A stored layout written by anyone opens as the sanitised layout and survives every command.
    void hostileStoredLayouts_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("duplicates and unknown tools") << QByteArray(
            "{\"version\":3,\"slots\":[\"diff\",\"diff\",\"evil\",\"notes#x\",7,null]}");
        QTest::newRow("wrong types everywhere") << QByteArray(
            "{\"version\":\"3\",\"rows\":\"yes\",\"slots\":{},\"joined\":7,\"vertical\":\"a\"}");
        QTest::newRow("huge numbers") << QByteArray(
            "{\"version\":3,\"slots\":[\"diff#99999999999999999999\",null,"
            "\"graph#2147483647\",null],\"horizontal\":1e308,\"vertical\":[-1e308,1e308]}");
        QTest::newRow("joined over a full group")
            << QByteArray("{\"version\":2,\"slots\":[\"diff\",\"graph\"],\"joined\":[true]}");
        QTest::newRow("not an object") << QByteArray("[1,2,3]");
        // Builds 2002 slots: 2000 loop entries plus two nulls; every seventh index, 0, 7 and so on
        // up to 1995, holds diff#i, 286 ids in all.
        QByteArray many = "{\"version\":3,\"slots\":[";
        for (int i = 0; i < 2000; ++i)
            many += i % 7 == 0 ? QByteArray("\"diff#") + QByteArray::number(i) + "\","
                               : QByteArray("null,");
        // Each loop entry ends in a comma, so these two nulls also close the array validly.
        many += "null,null]}";
        QTest::newRow("thousands of slots, mostly empty") << many;
    }

    // The sanitised layout must check clean, open unchanged in the controller, and stay clean
    // after every step of a mixed script.
    void hostileStoredLayouts() {
        QFETCH(QByteArray, json);
        const TilingLayout stored = TilingLayout::fromJson(json::parse(json));
        QCOMPARE(test::layoutProblem(stored), QString());
        Harness h(stored);
        // Questions are answered yes so joins and closes go through.
        h.answer = true;
        QCOMPARE(slotsOf(h.c().layout()), slotsOf(stored));
        const QStringList script{
            "open:diff", "dup:diff", "move:right", "move:down",         "split",
            "join",      "focus:1",  "max",        "move:left",         "close",
            "rows",      "move:up",  "dup:notes",  "drop:diff:0:after", "focus:-1",
            "close"};
        for (const QString& step : script) {
            run(h.c(), step);
            QCOMPARE(test::layoutProblem(h.c().layout()), QString());
            const QString active = h.c().activeId();
            // After each step there is either no active window or the active slot holds one.
            QVERIFY2(active.isNull() || h.c().layout().occupied().contains(h.c().active()),
                     qPrintable(step));
        }
    }

    // A probe reports a window's rectangle, or none when it is not laid out; moves record the
    // rectangles as motion origins for one frame.
    void motionRecordsWhereWindowsWereUntilTheNextFrame() {
        Harness h(layoutOf("diff,graph,-,-"));
        QRectF diffRect(0, 0, 100, 50);
        h.c().registerProbe("diff", [&] { return std::optional(diffRect); });
        // Keeps the handle of graph's first probe, which the next line replaces.
        const int stale = h.c().registerProbe("graph", [] { return std::optional(QRectF()); });
        h.c().registerProbe("graph", [] { return std::optional<QRectF>(); }); // not laid out
        // The stale handle no longer matches, so graph's newer probe stays registered.
        h.c().unregisterProbe("graph", stale); // an old frame leaving removes nothing newer

        const int epoch = h.c().motionEpoch();
        // graph's probe reports none, so only diff's rectangle is recorded.
        h.c().moveToNewGroup(0); // diff moves to a new group
        QCOMPARE(h.c().motionEpoch(), epoch + 1);
        QCOMPARE(h.c().motionOrigins().keys(), QStringList{"diff"});
        QCOMPARE(h.c().motionOrigins().value("diff"), diffRect);
        // QTRY_VERIFY spins the event loop until the origins are cleared by the next frame.
        QTRY_VERIFY(h.c().motionOrigins().isEmpty()); // cleared one frame later

        // A change without animation moves the epoch on and records nothing.
        h.c().changeOrientation(true);
        // The epoch still advances by one, to epoch + 2, though no origin is recorded.
        QCOMPARE(h.c().motionEpoch(), epoch + 2);
        QVERIFY(h.c().motionOrigins().isEmpty());

        // Origins of windows that closed in the change are dropped at once.
        h.c().registerProbe("graph", [] { return std::optional(QRectF(1, 1, 5, 5)); });
        // graph gets a probe with a rectangle, so it would be recorded if it stayed open.
        h.c().activate(h.c().layout().indexOf("graph"));
        h.c().closeWindow(h.c().active());
        QCOMPARE(h.c().motionOrigins().keys(), QStringList{"diff"});

        // A newer capture is not cleared by the older one's frame.
        h.c().captureMotion();
        // The capture moves the epoch on; this value is the epoch the older frame must not clear.
        const int newer = h.c().motionEpoch();
        QVERIFY(h.c().motionOrigins().contains("diff"));
        QTRY_VERIFY(h.c().motionOrigins().isEmpty());
        // Clearing the origins does not move the epoch again.
        QCOMPARE(h.c().motionEpoch(), newer);
    }

    // Maximise and changes behind a maximised window record no origins.
    void maximisingJumps() {
        Harness h(layoutOf("diff,graph,-,-"));
        h.c().registerProbe("diff", [] { return std::optional(QRectF(0, 0, 10, 10)); });
        h.c().toggleMaximize(0);
        QVERIFY(h.c().motionOrigins().isEmpty());
        h.c().closeWindow(1); // behind a maximised window nothing animates
        QVERIFY(h.c().motionOrigins().isEmpty());
    }

    // Each pan adds one group to the pending target, not to the current position, which stays at 0
    // until the animation finishes.
    void panAddsUpFromThePendingTarget() {
        Harness h(layoutOf("diff,-,graph,-,tags,-,stash,-"));
        FakeCanvas canvas; // four groups of 500 in 1000: content 2000
        canvas.content = 2000;
        h.c().setCanvas(&canvas);
        // Eight slots make four groups; a viewport of 1000 gives 500 per group.
        QCOMPARE(h.c().groupExtent(), 500.0);
        h.c().panCanvas(1);
        h.c().panCanvas(1);
        h.c().panCanvas(1); // clamped at the end
        // Targets 500, 1000, then 1500 clamped to maxOffset 2000 - 1000 = 1000.
        QCOMPARE(canvas.animatingTo, std::optional(1000.0));
        QCOMPARE(h.c().pendingPan(), std::optional(1000.0));
        canvas.finishAnimation();
        // The arrival callback clears the pending pan.
        QVERIFY(!h.c().pendingPan());
        h.c().panCanvas(-1);
        // Counted back from the position 1000: 1000 - 500 = 500.
        QCOMPARE(canvas.animatingTo, std::optional(500.0));
        // The wheel wins: the pan is forgotten and the scroll stopped.
        h.c().cancelPendingScroll();
        // The pending pan is dropped and stopScrolling clears the animation target.
        QVERIFY(!h.c().pendingPan());
        QVERIFY(!canvas.animatingTo);
    }

    // With animations off a pan jumps at once and leaves no pending target.
    void panJumpsWithoutMotion() {
        Theme::setAnimationsEnabled(false);
        Harness h(layoutOf("diff,-,graph,-,tags,-"));
        FakeCanvas canvas;
        canvas.content = 1500;
        // Three groups in 1500 give maxOffset 500, so one pan reaches it exactly.
        h.c().setCanvas(&canvas);
        h.c().panCanvas(1);
        QCOMPARE(canvas.position, 500.0);
        QVERIFY(!h.c().pendingPan());
        Theme::setAnimationsEnabled(true);
    }

    // Slot 6 lies in group 3, 1500 to 2000; with a viewport of 1000 its end comes into view at
    // offset 2000 - 1000 = 1000.
    void revealScrollsTheGroupIntoViewThenFocuses() {
        Harness h(layoutOf("diff,-,graph,-,tags,-,stash,-"));
        FakeCanvas canvas;
        canvas.content = 2000;
        h.c().setCanvas(&canvas);
        bool ran = false;
        h.c().reveal(6, [&] { ran = true; }); // group 3: 1500…2000
        // The reveal runs later from the event loop, hence the QTRY wait.
        QTRY_VERIFY(canvas.animatingTo.has_value());
        QCOMPARE(*canvas.animatingTo, 1000.0);
        // Focus waits until the scroll has arrived.
        QVERIFY(canvas.focused.isEmpty());
        canvas.finishAnimation();
        QTRY_COMPARE(canvas.focused, QList<int>{6});
        QVERIFY(ran);

        // A window already in view is focused without scrolling.
        canvas.focused.clear();
        // Slot 4 is group 2, 1000 to 1500, inside the view from 1000 to 2000 once the first reveal
        // has arrived.
        h.c().reveal(4);
        QTRY_COMPARE(canvas.focused, QList<int>{4});
        QVERIFY(!canvas.animatingTo);
    }

    // A reveal is abandoned when the user scrolls, and an older reveal never focuses after a newer
    // one.
    void revealGivesWayToTheUserAndToNewerReveals() {
        Harness h(layoutOf("diff,-,graph,-,tags,-,stash,-"));
        FakeCanvas canvas;
        canvas.content = 2000;
        h.c().setCanvas(&canvas);
        h.c().reveal(6);
        QTRY_VERIFY(canvas.animatingTo.has_value());
        // Cancelling drops the reveal; the 20 ms wait shows no focus arrives afterwards.
        h.c().cancelPendingScroll(); // the wheel turned
        canvas.position = 300;
        QTest::qWait(20);
        QVERIFY(canvas.focused.isEmpty());

        canvas.position = 0;
        h.c().reveal(6);
        // Group 0 is in view at offset 0, so reveal(0) focuses slot 0 without a scroll.
        h.c().reveal(0); // the newer one wins
        QTRY_COMPARE(canvas.focused, QList<int>{0});
        QTest::qWait(20);
        // After a further wait, slot 6 has still not been focused.
        QCOMPARE(canvas.focused, QList<int>{0});
    }

    // Without a size the reveal retries for a while, then gives up without focusing.
    void revealBeforeTheCanvasHasASizeGivesUp() {
        Harness h(layoutOf("diff,-,graph,-"));
        FakeCanvas canvas;
        canvas.isAttached = false;
        h.c().setCanvas(&canvas);
        h.c().reveal(2);
        QTest::qWait(50);
        QVERIFY(canvas.focused.isEmpty());
        // Laid out in time, within the retries, it goes on.
        h.c().reveal(2);
        canvas.isAttached = true;
        // The canvas attaches before the retries run out, so this reveal reaches its focus.
        QTRY_COMPARE(canvas.focused, QList<int>{2});
    }

    // workspaceKeys turns the shortcuts into a key table; dispatchKey returns true only when a
    // binding handles the event.
    void keysRunTheirCommands() {
        using namespace keys;
        Harness h(layoutOf("diff,-,graph,-"));
        const QList<WorkspaceKey> table = workspaceKeys(TilingShortcuts());
        auto& c = h.c();
        // Alt + → moves the window.
        QVERIFY(dispatchKey(
            table, press(logical::arrowRight, physical::arrowRight, {physical::altLeft}), c));
        // diff moves from slot 0 to the same section of group 1 and trades places with graph, and
        // focus follows it to slot 2.
        QCOMPARE(slotsOf(c.layout()), QStringLiteral("graph,-,diff,-"));
        // Ctrl + Page Up focuses the previous window.
        QVERIFY(dispatchKey(table,
                            press(logical::pageUp, physical::pageUp, {physical::controlLeft}), c));
        // The previous window from slot 2 is graph in slot 0.
        QCOMPARE(c.active(), 0);
        // Right Alt + T (prefix + letter) opens the stash window.
        QVERIFY(
            dispatchKey(table, press('t', physical::letter('T' - 'A'), {physical::altRight}), c));
        QCOMPARE(c.activeId(), QStringLiteral("stash"));
        // Not while typing: AltGr is for characters there.
        QVERIFY(!dispatchKey(
            table, press('h', physical::letter('H' - 'A'), {physical::altRight}, true), c));
        // Right Alt + Shift + D is nothing.
        QVERIFY(!dispatchKey(
            table,
            press('d', physical::letter('D' - 'A'), {physical::altRight, physical::shiftLeft}), c));
        // Ctrl + Shift + F maximises.
        QVERIFY(dispatchKey(
            table,
            press('f', physical::letter('F' - 'A'), {physical::controlLeft, physical::shiftLeft}),
            c));
        // The active window is now the maximised one.
        QCOMPARE(c.maximized(), std::optional(c.active()));
        // An auto-repeat of a binding does nothing.
        KeyEventData repeat = press(logical::arrowLeft, physical::arrowLeft, {physical::altLeft});
        repeat.kind = Kind::Repeat;
        // A repeat of the Alt + ← binding is not dispatched and leaves the layout alone.
        QVERIFY(!dispatchKey(table, repeat, c));
    }

    void canvasPanGivesWayToAConfiguredBinding() {
        using namespace keys;
        // Collects the labels of every key in the table whose action is Pan.
        const auto panKeys = [](const TilingShortcuts& shortcuts) {
            QStringList labels;
            for (const WorkspaceKey& key : workspaceKeys(shortcuts)) {
                if (key.action == WorkspaceKey::Action::Pan)
                    labels << key.label;
            }
            return labels;
        };
        TilingShortcuts shortcuts;
        QCOMPARE(panKeys(shortcuts), (QStringList{"Ctrl + ←", "Ctrl + →"}));
        // Binding the Left movement to Ctrl + ← takes that combination from the canvas pan,
        // leaving only Ctrl + →.
        shortcuts.setMovement(TilingShortcuts::Left,
                              TilingBinding::withControl(logical::arrowLeft));
        QCOMPARE(panKeys(shortcuts), QStringList{"Ctrl + →"});
        // Every table holds each set of keys once (the prefix bindings match by position).
        QSet<QString> seen;
        // Labels are used as the identity of a key set, so a duplicate label fails with that label
        // as the message.
        for (const WorkspaceKey& key : workspaceKeys(TilingShortcuts())) {
            QVERIFY2(!seen.contains(key.label), qPrintable(key.label));
            seen.insert(key.label);
        }
    }

    // Help rows reflect the configured modifiers and the English locale, and list alternative keys
    // separated by " / ".
    void helpListsTheKeysAsBound() {
        TilingShortcuts shortcuts;
        shortcuts.setToolModifier(keys::physical::controlLeft);
        const QList<WorkspaceHelpRow> rows =
            workspaceHelpRows(shortcuts, QLocale(QLocale::English));
        // Returns the keys of the first row with that description, or an empty string when none
        // matches.
        const auto find = [&](const QString& description) {
            for (const WorkspaceHelpRow& row : rows) {
                if (row.description == description)
                    return row.keys;
            }
            return QString();
        };
        QCOMPARE(find("Move the window right"), QStringLiteral("Alt + →"));
        QCOMPARE(find("Next window"), QStringLiteral("Ctrl + PAGE DOWN"));
        QCOMPARE(find("Diff"), QStringLiteral("Key 458976 + D"));
        QCOMPARE(find("Scroll the canvas by one group"), QStringLiteral("Ctrl + ← / Ctrl + →"));
        QCOMPARE(find("Open changes and go to the commit message"),
                 QStringLiteral("Ctrl + M / Meta + M"));
    }
};

// QTEST_MAIN runs the private slots in declaration order; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(WorkspaceControllerTest)
#include "tst_workspace_controller.moc"
