// The classic screen against real repositories: the dashboard's enabling rules and banners, the
// tags card, the scaffold's compact switch, the error log dialog and the load-error view.

#include "git/DiscardRecord.h"
#include "git/GitService.h"
#include "shell/screens/Dashboard.h"
#include "shell/screens/ErrorLogDialog.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/FeatureLoadError.h"
#include "ui/widgets/Ui.h"
#include "views/changes/ChangesList.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;

namespace {

// Every command present, so that enabling depends on the state alone.
ShellCommands allCommands() {
    ShellCommands c;
    auto none = [] {};
    c.openFolder = c.clone = c.createRepository = c.projectSearch = c.settings = c.errorLog = none;
    c.abortMerge = c.completeMerge = c.stash = c.continueRevert = c.abortRevert = none;
    c.refresh = c.stageAll = c.unstageAll = c.commit = c.history = c.newBranch = none;
    c.createTag = c.publishTag = c.merge = c.graph = c.fetch = c.pull = c.push = none;
    c.toggleStage = [](const GitChange&, bool) {};
    c.openDiff = [](const GitChange&) {};
    c.checkout = c.deleteBranch = [](const QString&) {};
    c.openRecent = c.removeRecent = [](const QString&) {};
    c.undoDiscard = none;
    return c;
}

// The dashboard of the open repository at a desktop width, every command present.
struct Screen {
    explicit Screen(AppController& controller, const QLocale& locale = QLocale())
        : dashboard(controller, commands) {
        dashboard.setLocale(locale);
        dashboard.resize(1200, 900);
        rerender();
    }
    void rerender() {
        dashboard.render();
        settle();
    }
    const ShellCommands commands = allCommands();
    Dashboard dashboard;
};

// Shows `window` at `size` once start-up is done and opens `folder` in it, the page rendered.
bool startAndOpen(MainWindow& window, AppController& controller, const QString& folder,
                  QSize size) {
    window.resize(size);
    window.show();
    if (!QTest::qWaitFor([&] { return controller.startupReady(); }, 30000) ||
        !waitIdle(controller) || !openAndWait(controller, folder))
        return false;
    window.renderNow();
    settle();
    return true;
}

template <typename T = QWidget>
T* child(const QWidget& parent, const QString& name) {
    return parent.findChild<T*>(name);
}

bool enabled(const QWidget& parent, const QString& name) {
    auto* widget = child(parent, name);
    if (!widget)
        qWarning("no widget %s", qPrintable(name));
    return widget && widget->isEnabled();
}

} // namespace

class DashboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { isolateUiEnvironment(); }

    // A theme change animates; icons drawn during it are drawn again once the new colours are in
    // place, not left in the colours of that moment.
    void iconsTakeTheColoursOfAnAnimatedThemeChange() {
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        auto* controller = new AppController;
        MainWindow window(controller);
        window.resize(1200, 800);
        window.show();
        controller->initializeApp();
        QTRY_VERIFY_WITH_TIMEOUT(controller->startupReady(), 20000);
        controller->setThemePreference(false);
        QVERIFY(openAndWait(*controller, repo.path()));
        const bool animations = Theme::animationsEnabled();
        Theme::setAnimationsEnabled(true);
        controller->setThemePreference(true);
        const ThemeColors dark = ThemeColors::generate(Theme::seed, true);
        QTRY_VERIFY(Theme::colors() == dark);
        const QImage expected =
            icons::icon(u"refresh", 20, dark.onSurfaceVariant).pixmap(20, 20).toImage();
        const auto refreshIcon = [&] {
            const QString tip = localize(QStringLiteral("refresh"), window.locale());
            for (auto* button : window.findChildren<QToolButton*>()) {
                if (button->toolTip() == tip && ui::shownOrAboutTo(button, &window))
                    return button->icon().pixmap(20, 20).toImage();
            }
            return QImage();
        };
        QTRY_COMPARE(refreshIcon(), expected);
        Theme::setAnimationsEnabled(animations);
        controller->setThemePreference(false);
    }

    void allStagedButOneConflicted() {
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("base.txt"), "base\n", QStringLiteral("base"));
        repo.makeConflict();
        repo.write(QStringLiteral("extra.txt"), "staged\n");
        repo.git({QStringLiteral("add"), QStringLiteral("extra.txt")});

        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        Screen screen(controller);
        Dashboard& dashboard = screen.dashboard;

        QVERIFY(!enabled(dashboard, QStringLiteral("stage-all")));
        QVERIFY(!enabled(dashboard, QStringLiteral("create-commit")));
        QVERIFY(enabled(dashboard, QStringLiteral("unstage-all")));
        QVERIFY(!dashboard.canCommit());
        // A merge with a conflict: the banner says so.
        auto* banner = child(dashboard, QStringLiteral("operation-banner"));
        QVERIFY(banner);
        const QString expected = localize(
            QStringLiteral("thereAreUnresolvedConflictsOpenTheDiffResolve"), dashboard.locale());
        bool found = false;
        for (auto* label : banner->findChildren<QLabel*>())
            found = found || label->text() == expected;
        QVERIFY(found);
    }

    // A rebuild takes the focused control away; the focus goes where the user continues: the
    // same control rebuilt, or an error's log button.
    void focusFollowsTheResult() {
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        Screen screen(controller);
        Dashboard& dashboard = screen.dashboard;
        dashboard.show();
        QVERIFY(QTest::qWaitForWindowActive(&dashboard));
        const auto focusedIn = [&](const QString& name) {
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
                if (w->objectName() == name)
                    return true;
            }
            return false;
        };

        QPushButton* pullButton = nullptr;
        for (QPushButton* button : dashboard.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Pull"))
                pullButton = button;
        }
        QVERIFY(pullButton);
        pullButton->setFocus();
        screen.rerender();
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(static_cast<QPushButton*>(QApplication::focusWidget())->text(),
                 QStringLiteral("Pull"));

        controller.showStatus(QStringLiteral("fatal: failed"), true);
        screen.rerender();
        QVERIFY(focusedIn(QStringLiteral("status-error-log")));
    }

    void busyDisablesCommandsButKeepsTheField_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("a staged change") << QStringLiteral("staged");
        QTest::newRow("a merge with a conflict") << QStringLiteral("conflict");
        QTest::newRow("a clean tree") << QStringLiteral("clean");
        QTest::newRow("a discard to undo") << QStringLiteral("discarded");
    }

    // When an operation starts, the page built idle disables its commands in place, as a page
    // built while busy shows them; when it ends with the repository unchanged, they get their
    // state back in place.
    void busyDisablesCommandsButKeepsTheField() {
        QFETCH(QString, state);
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        if (state == QStringLiteral("staged")) {
            repo.write(QStringLiteral("a.txt"), "changed\n");
            repo.git({QStringLiteral("add"), QStringLiteral("a.txt")});
        } else if (state == QStringLiteral("conflict")) {
            repo.makeConflict();
            repo.write(QStringLiteral("extra.txt"), "staged\n");
            repo.git({QStringLiteral("add"), QStringLiteral("extra.txt")});
        }

        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        if (state == QStringLiteral("discarded"))
            controller.setLastDiscard(DiscardRecord{repo.path(), {}});
        Screen screen(controller);
        Dashboard& dashboard = screen.dashboard;
        if (state == QStringLiteral("staged")) {
            QVERIFY(enabled(dashboard, QStringLiteral("stage-all")));
            QVERIFY(enabled(dashboard, QStringLiteral("create-commit")));
        }
        if (state == QStringLiteral("discarded"))
            QVERIFY(enabled(dashboard, QStringLiteral("undo-discard")));
        // Every control of a page by its key: enabled or not, and whether the list takes clicks.
        const auto shown = [](const Dashboard& page) {
            QMap<QString, bool> controls;
            for (auto* control : page.findChildren<QAbstractButton*>()) {
                if (ui::shownOrAboutTo(control, &page))
                    controls.insert(ui::focusKey(control), control->isEnabled());
            }
            if (auto* list = page.findChild<ChangesList*>();
                list && ui::shownOrAboutTo(list, &page))
                controls.insert(QStringLiteral("changes list busy"), list->busy());
            return controls;
        };
        const QMap<QString, bool> idle = shown(dashboard);
        QVERIFY(idle.values().contains(true));

        auto gate = std::make_shared<QSemaphore>();
        bool done = false;
        controller.runGit(
            [gate](const QString&) {
                gate->acquire();
                return GitResult{};
            },
            [&](Outcome<GitResult>) { done = true; });
        QVERIFY(controller.busy());
        QPointer<QWidget> header = child(dashboard, QStringLiteral("summary-branch"));
        QVERIFY(dashboard.showBusy(true));
        QVERIFY(dashboard.showBusy(true)); // already shown: nothing to do
        settle();
        QVERIFY(header); // in place: nothing was rebuilt
        const QMap<QString, bool> inPlace = shown(dashboard);
        QCOMPARE(inPlace.keys(), idle.keys());
        for (auto* button : dashboard.findChildren<QPushButton*>())
            QVERIFY2(!button->isEnabled(), qPrintable(button->text()));
        for (auto* button : dashboard.findChildren<QToolButton*>())
            QVERIFY2(!button->isEnabled(), qPrintable(button->toolTip() + button->text()));
        // Typing goes on while a command runs.
        QVERIFY(dashboard.commitField()->isEnabled() || state == QStringLiteral("clean"));

        // A page built while busy shows the same (the undo of a discard it leaves out).
        {
            Screen busyScreen(controller);
            QMap<QString, bool> built = shown(busyScreen.dashboard);
            QMap<QString, bool> expected = inPlace;
            if (state == QStringLiteral("discarded"))
                expected.remove(QStringLiteral("undo-discard"));
            QCOMPARE(built, expected);
            // Built busy, it cannot be made idle in place.
            gate->release();
            QVERIFY(QTest::qWaitFor([&] { return done; }, 30000));
            QVERIFY(!busyScreen.dashboard.showBusy(false));
        }
        QVERIFY(dashboard.showBusy(false));
        QVERIFY(header);
        QCOMPARE(shown(dashboard), idle);

        // A changed repository is never shown by the commands' state alone.
        QVERIFY(dashboard.showBusy(true));
        repo.write(QStringLiteral("new.txt"), "new\n");
        QVERIFY(openAndWait(controller, repo.path()));
        QVERIFY(!dashboard.showBusy(false));
    }

    // An operation started from the keyboard: the commands are disabled where they are, the
    // focus waits on the page and comes back to the control when the operation has ended.
    void anOperationKeepsThePageAndGivesTheFocusBack() {
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        auto* controller = new AppController;
        controller->initializeApp();
        MainWindow window(controller);
        QVERIFY(startAndOpen(window, *controller, repo.path(), QSize(1280, 720)));
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* dashboard = window.findChild<Dashboard*>();
        QPointer<QPushButton> pull;
        for (QPushButton* button : dashboard->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Pull"))
                pull = button;
        }
        QVERIFY(pull && pull->isEnabled());
        QPointer<QToolButton> clone = child<QToolButton>(window, QStringLiteral("nav:clone"));
        QVERIFY(clone && clone->isEnabled());
        pull->setFocus();

        // An operation that waits for the gate.
        std::shared_ptr<QSemaphore> gate;
        bool done = false;
        const auto startHeld = [&] {
            gate = std::make_shared<QSemaphore>();
            done = false;
            controller->runGit(
                [held = gate](const QString&) {
                    held->acquire();
                    return GitResult{};
                },
                [&](Outcome<GitResult>) { done = true; });
        };
        startHeld();
        QTRY_VERIFY(pull && !pull->isEnabled());
        QVERIFY(clone && !clone->isEnabled());
        // The error log stays open while git works.
        QVERIFY(child(window, QStringLiteral("error-log-tile"))
                    ->findChild<QToolButton*>()
                    ->isEnabled());
        auto* holder = qobject_cast<QAbstractScrollArea*>(QApplication::focusWidget());
        QVERIFY(holder && dashboard->isAncestorOf(holder));

        gate->release();
        QVERIFY(QTest::qWaitFor([&] { return done && !controller->busy(); }, 30000));
        // Nothing changed: the same controls are enabled again, and the focus is back.
        QTRY_VERIFY(pull && pull->isEnabled());
        QVERIFY(clone && clone->isEnabled());
        QCOMPARE(QApplication::focusWidget(), pull.data());

        // With a change the page is rebuilt; the focus goes to the rebuilt control.
        startHeld();
        QTRY_VERIFY(pull && !pull->isEnabled());
        repo.write(QStringLiteral("new.txt"), "new\n");
        gate->release();
        QVERIFY(QTest::qWaitFor([&] { return done && !controller->busy(); }, 30000));
        controller->refresh();
        QTRY_VERIFY(!pull || !ui::shownOrAboutTo(pull, dashboard));
        QTRY_VERIFY(!controller->busy() && child(*dashboard, QStringLiteral("stage-all")));
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QVERIFY(focused && focused->isEnabled());
        QCOMPARE(focused->text(), QStringLiteral("Pull"));
    }

    void revertInProgressHidesTheMergeBanner() {
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("f.txt"), "one\n", QStringLiteral("one"));
        repo.commitFile(QStringLiteral("f.txt"), "two\n", QStringLiteral("two"));
        const QString reverted = repo.head();
        repo.commitFile(QStringLiteral("f.txt"), "three\n", QStringLiteral("three"));
        repo.git({QStringLiteral("revert"), QStringLiteral("--no-edit"), reverted});
        QVERIFY(repo.lastExitCode() != 0); // stopped on a conflict
        // A merge head as well, as a broken tool might leave one.
        repo.write(QStringLiteral(".git/MERGE_HEAD"), reverted.toLatin1() + '\n');

        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QVERIFY(controller.snapshot()->revertInProgress);
        QVERIFY(controller.snapshot()->mergeInProgress);
        Screen screen(controller);
        Dashboard& dashboard = screen.dashboard;

        auto* banner = child(dashboard, QStringLiteral("operation-banner"));
        QVERIFY(banner);
        QStringList texts;
        for (auto* label : banner->findChildren<QLabel*>())
            texts << label->text();
        for (auto* button : banner->findChildren<QPushButton*>())
            texts << button->text();
        const QLocale loc = dashboard.locale();
        QVERIFY(texts.contains(localize(QStringLiteral("revertInProgress"), loc)));
        QVERIFY(texts.contains(localize(QStringLiteral("continueRevert"), loc)));
        QVERIFY(!texts.contains(localize(QStringLiteral("abortMerge"), loc)));
        QVERIFY(!dashboard.canCommit());
    }

    void fifteenTagsShowTwelveChipsAndTheRestInEnglish() {
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        for (int i = 1; i <= 15; ++i)
            repo.git({QStringLiteral("tag"), QStringLiteral("v%1").arg(i)});

        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QCOMPARE(controller.snapshot()->tags.size(), 15);
        Screen screen(controller, QLocale(QStringLiteral("en")));
        Dashboard& dashboard = screen.dashboard;

        auto* card = child(dashboard, QStringLiteral("tags-card"));
        QVERIFY(card);
        int chips = 0;
        for (auto* widget : card->findChildren<QWidget*>()) {
            if (widget->objectName().startsWith(QStringLiteral("tag-chip:")))
                ++chips;
        }
        QCOMPARE(chips, 12);
        auto* more = child<QLabel>(dashboard, QStringLiteral("more-tags"));
        QVERIFY(more);
        QCOMPARE(more->text(), QStringLiteral("And 3 more tags"));
    }

    void compactBelowNineHundredTimesTheTextScale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("1.0, 899") << 1.0 << 899 << true;
        QTest::newRow("1.0, 900") << 1.0 << 900 << false;
        QTest::newRow("1.3, 1169") << 1.3 << 1169 << true;
        QTest::newRow("1.3, 1170") << 1.3 << 1170 << false;
        QTest::newRow("2.0 is 1.5, 1349") << 2.0 << 1349 << true;
    }

    void compactBelowNineHundredTimesTheTextScale() {
        QFETCH(double, scale);
        QFETCH(int, width);
        QFETCH(bool, compact);
        Theme::setTextScale(scale);
        auto* controller = new AppController;
        controller->initializeApp();
        MainWindow window(controller);
        window.resize(width, 700);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return controller->startupReady(); }, 30000));
        window.renderNow();
        settle();
        auto* appBar = child(window, QStringLiteral("app-bar"));
        auto* sidebar = child(window, QStringLiteral("sidebar"));
        QVERIFY(appBar && sidebar);
        QCOMPARE(appBar->isVisible(), compact);
        QCOMPARE(sidebar->isVisible(), !compact);
        if (compact) {
            // The drawer opens from the app bar and closes when a tile is tapped.
            child<QToolButton>(window, QStringLiteral("navigation-menu"))->click();
            window.renderNow();
            settle();
            QVERIFY(sidebar->isVisible());
            child(window, QStringLiteral("error-log-tile"))->findChild<QToolButton*>()->click();
            window.renderNow();
            settle();
            QVERIFY(!sidebar->isVisible());
            auto* dialog = window.findChild<ErrorLogDialog*>();
            QVERIFY(dialog);
            dialog->close();
        }
        Theme::setTextScale(1.0);
    }

    // Russian texts are wider than the width thresholds allow for: the page takes the next
    // narrower layout instead of scrolling sideways, and the wider one again when there is room.
    void thePageNeverScrollsSideways() {
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        repo.write(QStringLiteral("a.txt"), "changed\n");
        repo.write(QStringLiteral("new.txt"), "new\n");
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        Screen screen(controller, QLocale(QStringLiteral("ru")));
        Dashboard& dashboard = screen.dashboard;
        dashboard.show();
        const auto* scroll = dashboard.findChild<QScrollArea*>();
        QVERIFY(scroll);
        const auto sideBySide = [&] {
            const QWidget* changes = child(dashboard, QStringLiteral("changes-card"));
            const QWidget* activity = child(dashboard, QStringLiteral("activity-card"));
            return changes && activity && changes->isVisible() && activity->isVisible() &&
                   changes->mapTo(&dashboard, QPoint()).y() ==
                       activity->mapTo(&dashboard, QPoint()).y();
        };
        for (const int width : {1300, 870, 1040, 700, 560, 420, 1300}) {
            dashboard.resize(width, 700);
            settle();
            QVERIFY2(scroll->widget()->width() <= scroll->viewport()->width(),
                     qPrintable(QStringLiteral("%1 px: the page is %2 px in a %3 px view")
                                    .arg(width)
                                    .arg(scroll->widget()->width())
                                    .arg(scroll->viewport()->width())));
            if (width == 1300 || width == 1040) // 1040: wider again, though in the same class
                QVERIFY(sideBySide());
            if (width == 870) {
                QVERIFY(!sideBySide()); // two columns do not fit these texts at this width
                // A render at the narrowed width builds the page once, not the wider one first.
                const auto summaries = [&] {
                    return dashboard.findChildren<QFrame*>(QStringLiteral("summary-branch")).size();
                };
                QCOMPARE(summaries(), 1);
                dashboard.render();
                QCOMPARE(summaries(), 2); // the one before waits for its deletion
                settle();
                QVERIFY(!sideBySide());
            }
        }
    }

    void errorLogDialogListsNewestFirstInTheScreensLanguage() {
        const QDateTime now(QDate(2026, 12, 15), QTime(14, 7));
        ErrorLog log;
        log.append(QStringLiteral("fatal: https://ann:secret@example.org/r.git not found"),
                   now.addSecs(-3600));
        log.append(QStringLiteral("gitNotFound"), now);
        ErrorLogDialog dialog(log.entries());
        dialog.setLocale(QLocale(QStringLiteral("en")));
        QCOMPARE(dialog.objectName(), QStringLiteral("recent-error-dialog"));
        QCOMPARE(qobject_cast<ElidedLabel*>(dialog.titleLabel())->fullText(),
                 QStringLiteral("Last 5 errors"));
        const auto times = dialog.findChildren<QLabel*>(QStringLiteral("recent-error-time"));
        const auto messages = dialog.findChildren<QLabel*>(QStringLiteral("recent-error-message"));
        QCOMPARE(times.size(), 2);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(times[0]->text(), QStringLiteral("14:07"));
        QCOMPARE(times[1]->text(), QStringLiteral("13:07"));
        QCOMPARE(messages[0]->text(), localize(QStringLiteral("gitNotFound"), true));
        QVERIFY(!messages[1]->text().contains(QStringLiteral("secret")));
        QVERIFY(messages[1]->textInteractionFlags() & Qt::TextSelectableByMouse);
        QCOMPARE(messages[1]->textFormat(), Qt::PlainText);
        QCOMPARE(dialog.buttons().size(), 1);
        QCOMPARE(dialog.buttons().first()->text(), QStringLiteral("Close"));

        ErrorLogDialog empty({});
        empty.setLocale(QLocale(QStringLiteral("uk")));
        auto* none = empty.findChild<QLabel*>(QStringLiteral("recent-error-empty"));
        QVERIFY(none);
        QCOMPARE(none->text(), QStringLiteral("Помилок поки немає."));
    }

    void openingTheLogFromTheSidebarMarksItRead() {
        auto* controller = new AppController;
        controller->initializeApp();
        MainWindow window(controller);
        window.resize(1280, 720);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return controller->startupReady(); }, 30000));
        for (int i = 0; i < 6; ++i)
            controller->showStatus(QStringLiteral("error %1").arg(i), true);
        QCOMPARE(controller->errorLog().unread(), 5);
        window.renderNow();
        settle();
        auto* badge = child<QLabel>(window, QStringLiteral("error-log-badge"));
        QVERIFY(badge);
        QCOMPARE(badge->text(), QStringLiteral("5"));

        auto* tile = child(window, QStringLiteral("error-log-tile"));
        QVERIFY(tile);
        // From the keyboard: Enter on the focused tile. A rebuild of the screen in between
        // hands the focus to the new tile.
        tile->findChild<QToolButton*>()->setFocus();
        controller->showStatus(QStringLiteral("another error"), true);
        window.renderNow();
        settle();
        auto* button = qobject_cast<QToolButton*>(window.focusWidget());
        QVERIFY(button);
        QVERIFY(child(window, QStringLiteral("error-log-tile"))->isAncestorOf(button));
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_VERIFY(window.findChild<ErrorLogDialog*>());
        auto* dialog = window.findChild<ErrorLogDialog*>();
        QCOMPARE(dialog->entries().size(), 5);
        QCOMPARE(dialog->entries().first().message, QStringLiteral("another error"));
        QCOMPARE(controller->errorLog().unread(), 0);
        window.renderNow();
        settle();
        QVERIFY(!child(window, QStringLiteral("error-log-badge")));
        dialog->close();
    }

    void repaintsKeepTheScrollPositionAndWhatDidNotChange() {
        test::RepoFixture repo;
        for (int i = 0; i < 30; ++i)
            repo.write(QStringLiteral("file%1.txt").arg(i), "one\n");
        repo.commit(QStringLiteral("base"));
        for (int i = 0; i < 30; ++i)
            repo.write(QStringLiteral("file%1.txt").arg(i), "two\n");
        auto* controller = new AppController;
        controller->initializeApp();
        MainWindow window(controller);
        QVERIFY(startAndOpen(window, *controller, repo.path(), QSize(1200, 480)));
        QTest::qWait(50); // the first layout of the shown page
        auto* dashboard = window.findChild<Dashboard*>();
        QVERIFY(dashboard && dashboard->isVisible());
        auto* scroll = child<QScrollArea>(*dashboard, QStringLiteral("centred-scroll-page"));
        QVERIFY(scroll);
        QScrollBar* bar = scroll->verticalScrollBar();
        QVERIFY2(bar->maximum() > 100, qPrintable(QString::number(bar->maximum())));
        bar->setValue(bar->maximum() * 2 / 3);
        const int before = bar->value();

        // A new status message repaints the status line only.
        QPointer<QWidget> summary = child(window, QStringLiteral("summary-branch"));
        QVERIFY(summary);
        controller->showStatus(QStringLiteral("done"), false);
        QTRY_VERIFY(child(window, QStringLiteral("status-line")));
        settle();
        QVERIFY(summary);
        QCOMPARE(bar->value(), before);

        // A refresh that finds a change rebuilds the page; the view stays where it was.
        repo.write(QStringLiteral("new.txt"), "new\n");
        bool refreshed = false;
        controller->refresh([&] { refreshed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(refreshed && !controller->busy(), 30000);
        QTest::qWait(20);
        settle();
        QVERIFY(!summary);
        QCOMPARE(bar->value(), before);
    }

    // A refresh that brings only a new tag listing rebuilds the tags card, not the page.
    void aNewTagRebuildsTheTagsCardAlone() {
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        repo.write(QStringLiteral("a.txt"), "changed\n");
        auto* controller = new AppController;
        controller->initializeApp();
        MainWindow window(controller);
        QVERIFY(startAndOpen(window, *controller, repo.path(), QSize(1200, 700)));
        QVERIFY(child(window, QStringLiteral("tags-card")));
        QVERIFY(!child(window, QStringLiteral("tag-chip:v1")));

        // What the page holds when the listing with the new tag arrives (the refresh's own
        // renders, for its busy state, are done by then).
        repo.git({QStringLiteral("tag"), QStringLiteral("v1")});
        QPointer<QWidget> summaryAtTags;
        QPointer<QWidget> tagsAtTags;
        QObject guard;
        connect(controller, &AppController::snapshotChanged, &guard, [&] {
            const auto& snapshot = controller->snapshot();
            // The page's own, not one of an earlier render waiting for deletion.
            const auto visible = [&](const QString& name) -> QWidget* {
                for (QWidget* widget : window.findChildren<QWidget*>(name)) {
                    if (widget->isVisible())
                        return widget;
                }
                return nullptr;
            };
            if (snapshot && !snapshot->tags.isEmpty() && !tagsAtTags) {
                summaryAtTags = visible(QStringLiteral("summary-branch"));
                tagsAtTags = visible(QStringLiteral("tags-card"));
            }
        });
        bool refreshed = false;
        controller->refresh([&] { refreshed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(refreshed && !controller->busy(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(child(window, QStringLiteral("tag-chip:v1")), 30000);
        settle();
        QVERIFY(summaryAtTags && summaryAtTags->isVisible()); // the rest of the page stayed
        QVERIFY(!tagsAtTags);
        auto* card = child(window, QStringLiteral("tags-card"));
        QVERIFY(card && card->isVisible());
        QVERIFY(card->findChild<QWidget*>(QStringLiteral("tag-chip:v1")));

        // Anything else changing still rebuilds the page.
        QPointer<QWidget> summary = summaryAtTags;
        repo.write(QStringLiteral("b.txt"), "new\n");
        refreshed = false;
        controller->refresh([&] { refreshed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(refreshed && !controller->busy(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!summary, 30000);
    }

    // The changes list is one view whose rows a new snapshot updates: the same widget, the same
    // current file and scroll position, the new file among the rows.
    void aNewSnapshotUpdatesTheChangesRowsInPlace() {
        test::RepoFixture repo;
        for (int i = 0; i < 30; ++i)
            repo.write(QStringLiteral("file%1.txt").arg(i, 2, 10, QLatin1Char('0')), "one\n");
        repo.commit(QStringLiteral("base"));
        for (int i = 0; i < 30; ++i)
            repo.write(QStringLiteral("file%1.txt").arg(i, 2, 10, QLatin1Char('0')), "two\n");
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        Screen screen(controller);
        screen.dashboard.show();
        QPointer<ChangesList> list = screen.dashboard.findChild<ChangesList*>();
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 30);
        list->setCurrentIndex(list->model()->index(list->rowOf(QStringLiteral("file20.txt")), 0));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
        const int scrolled = list->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);

        repo.write(QStringLiteral("file00 new.txt"), "new\n");
        bool refreshed = false;
        controller.refresh([&] { refreshed = true; });
        QTRY_VERIFY_WITH_TIMEOUT(refreshed && !controller.busy(), 30000);
        screen.rerender();
        QVERIFY(list);
        QCOMPARE(screen.dashboard.findChild<ChangesList*>(), list.data());
        QCOMPARE(list->model()->rowCount(), 31);
        QVERIFY(list->rowOf(QStringLiteral("file00 new.txt")) >= 0);
        QCOMPARE(list->currentIndex().data().toString(), QStringLiteral("file20.txt"));
        QCOMPARE(list->verticalScrollBar()->value(), scrolled);
    }

    void toolTipsShowTextAsItIs_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("markup") << QStringLiteral("<b>feature</b><img src=x>");
        QTest::newRow("entity") << QStringLiteral("a &amp; b < c");
        QTest::newRow("plain") << QStringLiteral("src/main.cpp");
    }

    void toolTipsShowTextAsItIs() {
        QFETCH(QString, text);
        const QString tip = ui::plainToolTip(text);
        QVERIFY(Qt::mightBeRichText(tip)); // so the tooltip never guesses
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText(), text);
        ElidedLabel label(text);
        QCOMPARE(label.toolTip(), tip);
    }

    void loadErrorViewStripsReportsOnceAndRetries() {
        QStringList reports;
        int retries = 0;
        FeatureLoadError view(
            QStringLiteral("Exception: fetch https://bob:hunter2@host/x failed"),
            [&] { ++retries; }, [&](const QString& text) { reports << text; });
        QVERIFY(!view.text().startsWith(QStringLiteral("Exception")));
        QVERIFY(!view.text().contains(QStringLiteral("hunter2")));
        QVERIFY(reports.isEmpty()); // nothing before it is shown
        view.show();
        view.hide();
        view.show();
        QCOMPARE(reports.size(), 1);
        view.setError(QStringLiteral("Exception: fetch https://bob:hunter2@host/x failed"));
        QCOMPARE(reports.size(), 1);
        view.setError(QStringLiteral("another failure"));
        QCOMPARE(reports, QStringList({reports.first(), QStringLiteral("another failure")}));
        view.retryButton()->click();
        QCOMPARE(retries, 1);
    }
};

QTEST_MAIN(DashboardTest)
#include "tst_ui_dashboard.moc"
