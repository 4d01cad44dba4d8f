// The workspace screen: windows opened, moved and maximised with the keys, frames kept across
// changes, the motion, dragging and docking, the toolbar, the wallpaper and the canvas that
// builds only what is in view.

#include "support/RepoFixture.h"
#include "tiling/workspace/WorkspaceCanvas.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceScreen.h"
#include "tiling/workspace/WorkspaceToolbar.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace corvant;

namespace {

// Runs what is posted, deletions included, so that replaced widgets are gone.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TilingLayout layoutOf(const QStringList& ids) {
    QJsonArray array;
    for (const QString& id : ids)
        array.append(id.isEmpty() ? QJsonValue() : QJsonValue(id));
    return TilingLayout::fromJson(QJsonObject{{"version", 3}, {"slots", array}});
}

// A workspace in a window of its own, keys with Left Alt as the prefix (Right Alt cannot be
// told apart without the system's scan codes).
struct Shown {
    QWidget window;
    WorkspaceScreen* screen = nullptr;
    QList<TilingLayout> saved;
    WorkspaceInputs inputs;

    explicit Shown(const TilingLayout& layout, QSize size = QSize(1200, 800)) {
        WorkspaceOptions options;
        options.saveLayout = [this](const TilingLayout& l) { saved.append(l); };
        options.busy = [this] { return inputs.busy; };
        options.commands.insert("refresh", [] {});
        screen = new WorkspaceScreen(layout, std::move(options), &window);
        auto* box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(screen);
        inputs.snapshot = RepositorySnapshot{};
        inputs.snapshot->path = "/tmp/repository";
        inputs.snapshot->name = "repository";
        inputs.snapshot->branch = "main";
        inputs.shortcuts.setToolModifier(keys::physical::altLeft);
        screen->setInputs(inputs);
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    WorkspaceController& c() const { return screen->controller(); }
    WorkspaceCanvas& canvas() const { return *screen->canvas(); }
    // Presses keys where the focus is, as the user would.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
        settle();
    }
    void setBusy(bool busy) {
        inputs.busy = busy;
        screen->setInputs(inputs);
    }
};

QString slotsOf(const TilingLayout& layout) {
    QStringList out;
    for (const QString& id : layout.slotIds())
        out << (id.isNull() ? QStringLiteral("-") : id);
    return out.join(u',');
}

} // namespace

class WorkspaceScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        QLocale::setDefault(QLocale(QLocale::English));
        Theme::apply(false);
    }
    void init() { Theme::setAnimationsEnabled(false); }

    void fourWindowsOpenedMovedAndMaximisedByKeys() {
        Shown s(TilingLayout{});
        QVERIFY(s.screen->findChild<QWidget*>("tiling-empty")->isVisible());
        for (const Qt::Key letter : {Qt::Key_I, Qt::Key_H, Qt::Key_G, Qt::Key_D})
            s.key(letter, Qt::AltModifier);
        QCOMPARE(slotsOf(s.c().layout()), QStringLiteral("changes,-,history,-,graph,-,diff,-"));
        QVERIFY(!s.screen->findChild<QWidget*>("tiling-empty")->isVisible());
        // The opened window has the keyboard, scrolled into view.
        QTRY_COMPARE(QApplication::focusWidget(), s.canvas().frame("diff"));
        QVERIFY(s.canvas().rect().contains(s.canvas().frame("diff")->geometry()));

        // Alt + ↑ would leave the group: nothing. Alt + ← swaps with graph.
        s.key(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(slotsOf(s.c().layout()), QStringLiteral("changes,-,history,-,diff,-,graph,-"));
        QTRY_COMPARE(QApplication::focusWidget(), s.canvas().frame("diff"));
        // Alt + ↓ moves it into the empty bottom section of its group.
        s.key(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(slotsOf(s.c().layout()), QStringLiteral("changes,-,history,-,-,diff,graph,-"));
        // Ctrl + Shift + F maximises: the window alone over the canvas.
        s.key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(s.c().maximized(), std::optional(5));
        QCOMPARE(s.canvas().frames().size(), 1);
        QCOMPARE(s.canvas().frame("diff")->geometry(), s.canvas().rect());
        // Ctrl + Page Up goes to the previous window and ends the maximised view.
        s.key(Qt::Key_PageUp, Qt::ControlModifier);
        QVERIFY(!s.c().maximized());
        QCOMPARE(s.c().activeId(), QStringLiteral("history"));
        // Every change but the focus and maximise moves was saved.
        QCOMPARE(s.saved.size(), 6);
        QCOMPARE(slotsOf(s.saved.last()), slotsOf(s.c().layout()));
    }

    void aFocusChangeKeepsEveryFrame() {
        Shown s(layoutOf({"changes", "history", "graph", "diff"}));
        QList<WindowFrame*> before = s.canvas().frames();
        std::sort(before.begin(), before.end());
        s.c().focusSequential(1);
        s.c().moveActive("right"); // a move keeps the frames too, each under its id
        settle();
        QList<WindowFrame*> after = s.canvas().frames();
        std::sort(after.begin(), after.end());
        QCOMPARE(after, before);
        QCOMPARE(s.canvas().frame("history")->slot(), s.c().layout().indexOf("history"));
        int active = 0;
        for (WindowFrame* frame : after)
            active += frame->isActive() ? 1 : 0;
        QCOMPARE(active, 1);
    }

    void onlyWhatIsInViewIsBuilt() {
        QStringList ids;
        const QStringList tools = TilingLayout::toolIds();
        for (int i = 0; i < 12; ++i)
            ids << tools.at(i % 10) + (i < 10 ? QString() : QStringLiteral("#1")) << QString();
        Shown s(layoutOf(ids));
        // Twelve groups of 600 pixels in a canvas of 1200: two are built.
        QCOMPARE(s.c().groupExtent(), 600.0);
        QCOMPARE(s.canvas().frames().size(), 2);
        QVERIFY(s.canvas().scrollBar()->isVisible());
        s.c().memory("changes").commitFileIndex = 3;
        const int generation = s.c().memory("changes").generation;
        // The last window is revealed: the canvas scrolls to it and builds it.
        s.c().reveal(s.c().layout().indexOf("changes#1"));
        QTRY_VERIFY(s.canvas().frame("changes#1"));
        QTRY_COMPARE(QApplication::focusWidget(), s.canvas().frame("changes#1"));
        QVERIFY(!s.canvas().frame("changes"));
        // The window scrolled away let go of its loads but kept its selection.
        QCOMPARE(s.c().memory("changes").generation, generation + 1);
        QCOMPARE(s.c().memory("changes").commitFileIndex, 3);
        QCOMPARE(s.canvas().frames().size(), 2);
    }

    void panScrollsByOneGroupAndTheWheelStopsIt() {
        Shown s(layoutOf({"changes", "", "history", "", "graph", "", "diff", ""}));
        Theme::setAnimationsEnabled(true);
        s.c().activate(0);
        s.key(Qt::Key_Right, Qt::ControlModifier);
        s.key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(s.c().pendingPan(), std::optional(1200.0));
        QWheelEvent wheel(QPointF(10, 10), s.canvas().mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&s.canvas(), &wheel);
        QVERIFY(!s.c().pendingPan());
        const double stopped = s.canvas().offset();
        QTest::qWait(250);
        QCOMPARE(s.canvas().offset(), stopped); // the pan does not fight back
    }

    void windowsGlideToTheirNewPlace() {
        Shown s(layoutOf({"changes", "", "history", ""}));
        Theme::setAnimationsEnabled(true);
        WindowFrame* history = s.canvas().frame("history");
        const QRect from = history->geometry();
        s.c().activate(2);
        s.c().moveActive("left"); // history and changes swap groups
        const QRect to = QRect(0, 0, from.width(), from.height());
        QVERIFY(s.canvas().moving());
        QCOMPARE(history->geometry(), from); // the first frame shows it where it was
        QVERIFY(history->testAttribute(Qt::WA_TransparentForMouseEvents));
        QTRY_VERIFY(!s.canvas().moving());
        QCOMPARE(history->geometry().topLeft(), to.topLeft());
        QVERIFY(!history->testAttribute(Qt::WA_TransparentForMouseEvents));

        // A window that stays where it is does not move.
        s.c().toggleMaximize(0);
        s.c().toggleMaximize(0);
        s.c().changeOrientation(false); // a change with the same places
        QVERIFY(!s.canvas().moving());

        // Reduced motion (animations off): the change shows at once.
        Theme::setAnimationsEnabled(false);
        s.c().moveActive("left");
        QVERIFY(!s.canvas().moving());
    }

    void dragAndDropDocks() {
        Shown s(layoutOf({"changes", "", "history", ""}));
        WindowFrame* changes = s.canvas().frame("changes");
        WindowFrame* history = s.canvas().frame("history");
        const QRect target = history->geometry();
        const auto global = [&](double x, double y) {
            return s.canvas().mapToGlobal(QPoint(target.left() + int(target.width() * x),
                                                 target.top() + int(target.height() * y)));
        };
        // Over the lower part of the middle band: "second"; the preview covers that half.
        s.canvas().dragMove(changes, global(0.5, 0.8));
        QCOMPARE(s.c().dockZone(2), QStringLiteral("second"));
        auto* preview = history->findChild<QWidget*>("dock-preview-history");
        QVERIFY(preview && preview->isVisible());
        QVERIFY(preview->geometry().top() > history->height() / 3);
        QVERIFY(s.canvas().findChild<QLabel*>("tiling-drag-card")->isVisible());
        // Onto itself: no zone.
        s.canvas().dragMove(changes, s.canvas().mapToGlobal(changes->geometry().center()));
        QVERIFY(s.c().dockZones().isEmpty());
        // The outer 18 % along the chain: a new group after the target.
        s.canvas().dragMove(changes, global(0.95, 0.5));
        QCOMPARE(s.c().dockZone(2), QStringLiteral("after"));
        s.canvas().dragEnd(changes, global(0.95, 0.5), false);
        QCOMPARE(slotsOf(s.c().layout()), QStringLiteral("history,-,changes,-"));
        QVERIFY(s.c().dockZones().isEmpty());
        QVERIFY(!s.canvas().findChild<QLabel*>("tiling-drag-card")->isVisible());

        // With the mouse: press the title, move, release over the other window's centre (swap).
        QWidget* handle = s.canvas().frame("history")->dragHandle();
        const QPoint start = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
        const QPoint over = handle->mapFromGlobal(
            s.canvas().mapToGlobal(s.canvas().frame("changes")->geometry().center()));
        QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(handle->mapToGlobal(over)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QCOMPARE(s.c().dockZone(2), QStringLiteral("center"));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, over);
        QCOMPARE(slotsOf(s.c().layout()), QStringLiteral("changes,-,history,-"));

        // Escape during a drag cancels it: the release then drops nothing.
        handle = s.canvas().frame("history")->dragHandle();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
        const QPoint again = handle->mapFromGlobal(
            s.canvas().mapToGlobal(s.canvas().frame("changes")->geometry().center()));
        QMouseEvent drag(QEvent::MouseMove, QPointF(again), QPointF(handle->mapToGlobal(again)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &drag);
        QVERIFY(!s.c().dockZones().isEmpty());
        QTest::keyClick(QWidget::keyboardGrabber(), Qt::Key_Escape);
        QVERIFY(s.c().dockZones().isEmpty());
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, again);
        QCOMPARE(slotsOf(s.c().layout()), QStringLiteral("changes,-,history,-"));
        QVERIFY(!QWidget::keyboardGrabber());
    }

    void toolbarFollowsTheChainAndTheBusyFlag() {
        Shown s(layoutOf({"changes", "history", "", ""}), QSize(800, 600));
        WorkspaceToolbar* bar = s.screen->toolbar();
        QToolButton* previous = bar->button("previous");
        QToolButton* next = bar->button("next");
        QVERIFY(!previous->isEnabled());
        QVERIFY(next->isEnabled());
        s.setBusy(true);
        QVERIFY(next->isEnabled()); // the chain is never disabled by an operation
        QVERIFY(!bar->button("refresh")->isEnabled());
        QVERIFY(!bar->button("settings")->isEnabled()); // not lent: disabled
        QVERIFY(bar->button("reset")->isEnabled());
        next->click();
        QVERIFY(previous->isEnabled());
        QVERIFY(!next->isEnabled());
        s.setBusy(false);
        QVERIFY(bar->button("refresh")->isEnabled());
        // The band keeps its 1100 pixels and scrolls in a narrower window.
        QVERIFY(bar->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(previous->accessibleName(), QStringLiteral("Previous window"));
        QVERIFY(next->toolTip().contains("Ctrl + PAGE DOWN"));
        QVERIFY(bar->button("windowMenu")->toolTip().contains("Left Alt + A"));
    }

    void windowMenuOpensEveryTool() {
        Shown s(TilingLayout{});
        QMenu* menu = s.screen->toolbar()->showWindowMenu();
        QCOMPARE(menu->actions().size(), 10);
        QAction* stash = menu->actions().at(4);
        QCOMPARE(stash->data().toString(), QStringLiteral("stash"));
        QVERIFY(stash->text().endsWith("\tLeft Alt + T"));
        stash->trigger();
        menu->close();
        QCOMPARE(s.c().activeId(), QStringLiteral("stash"));
    }

    void resetAsksFirst() {
        Shown s(layoutOf({"changes", "history", "", ""}));
        s.screen->toolbar()->button("reset")->click();
        settle();
        KeyboardDialog* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "tiling-confirm-reset" && top->isVisible())
                dialog = qobject_cast<KeyboardDialog*>(top);
        }
        QVERIFY(dialog);
        QCOMPARE(dialog->initialFocusButton()->text(), QStringLiteral("Reset"));
        dialog->initialFocusButton()->click();
        settle();
        QVERIFY(s.c().layout().occupied().isEmpty());
        QTRY_COMPARE(s.window.focusWidget(), s.screen->toolbar()->button("windowMenu"));
    }

    void wallpaperMakesWindowsTranslucent() {
        QTemporaryDir folder;
        const QString image = folder.filePath("wallpaper-1");
        QImage picture(64, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(image, "PNG"));
        Shown s(layoutOf({"changes", "", "", ""}));
        QCOMPARE(s.canvas().frame("changes")->look().background.alphaF(), 1.0);
        s.inputs.appearance = TilingAppearance(image, 0xFFC62828u, 0.4, {});
        s.screen->setInputs(s.inputs);
        QTRY_VERIFY(s.screen->wallpaperReady());
        QVERIFY(qAbs(s.canvas().frame("changes")->look().background.alphaF() - 0.4) < 0.001);
        QCOMPARE(s.canvas().frame("changes")->look().border, QColor(0xC6, 0x28, 0x28));
        // The wallpaper covers the screen.
        const QImage shot = s.screen->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() - 2).rgb(),
                 QColor(Qt::darkCyan).rgb());
        // A wallpaper that cannot be read shows nothing; the windows stay as they were.
        s.inputs.appearance = TilingAppearance(folder.filePath("missing"), {}, 0.4, {});
        s.screen->setInputs(s.inputs);
        QTRY_VERIFY(s.screen->wallpaperReady());
    }

    void dividersResizeAndSave() {
        Shown s(layoutOf({"changes", "history", "graph", ""}));
        auto* between = s.canvas().findChild<QAbstractSlider*>("divider-groups-0");
        auto* sections = s.canvas().findChild<QAbstractSlider*>("divider-sections-0");
        QVERIFY(between && sections);
        QCOMPARE(between->accessibleName(), QStringLiteral("Column widths"));
        QCOMPARE(sections->accessibleName(), QStringLiteral("Window heights"));
        const int saves = s.saved.size();
        between->setFocus();
        QTest::keyClick(between, Qt::Key_Right);
        settle();
        QCOMPARE(s.c().layout().horizontal(), 0.55);
        QCOMPARE(s.saved.size(), saves + 1);
        sections->triggerAction(QAbstractSlider::SliderSingleStepSub);
        settle();
        QCOMPARE(s.c().layout().vertical().at(0), 0.45);
        QCOMPARE(s.saved.size(), saves + 2);
    }
};

QTEST_MAIN(WorkspaceScreenTest)
#include "tst_ui_workspace.moc"
