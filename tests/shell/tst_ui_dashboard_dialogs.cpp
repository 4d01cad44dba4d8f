// The dashboard's stash and history buttons open their dialogs on the repository shown.

#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "views/history/CommitHistoryDialog.h"
#include "views/stash/StashDialog.h"

#include <QPushButton>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;

class DashboardDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the test: the environment is isolated by the helper and animations are
    // switched off, so the visibility checks below do not catch a dialog part-way through a
    // transition.
    void initTestCase() {
        test::isolateEnvironment();
        Theme::setAnimationsEnabled(false);
    }

    void theDashboardOpensStashAndHistory() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        // The controller is made on the heap and handed to the window; the test never deletes it
        // itself.
        auto* controller = new AppController;
        MainWindow window(controller);
        window.resize(1280, 900);
        window.show();
        controller->initializeApp();
        // Startup has to finish before a repository is opened; each wait gives up after 30 seconds
        // and fails the test.
        QVERIFY(QTest::qWaitFor([&] { return controller->startupReady(); }, 30000));
        bool opened = false;
        controller->openRepository(repo.path(), false, [&] { opened = true; });
        QVERIFY(QTest::qWaitFor([&] { return opened; }, 30000));
        // The open callback firing is not enough: this also waits for a snapshot and for the
        // controller to be idle, so the dashboard has the repository to show.
        QVERIFY(
            QTest::qWaitFor([&] { return controller->snapshot() && !controller->busy(); }, 30000));
        // Rendering and settling first makes sure the dashboard buttons exist before they are
        // searched for by their text.
        window.renderNow();
        settle();

        QPushButton* stash = buttonWithText(window, QStringLiteral("Stash"));
        QVERIFY(stash);
        stash->click();
        auto* stashDialog = shown<StashDialog>(window, QStringLiteral("stash-dialog"));
        QVERIFY(stashDialog);
        QVERIFY(waitIdle(*stashDialog, *controller));
        // The fixture has one commit and nothing stashed, so the dialog must list no entries.
        QVERIFY(stashDialog->entries().isEmpty());
        stashDialog->close();
        settle();

        // Unlike the stash button, the history button is found by its localized label for the
        // window's locale.
        QPushButton* history =
            buttonWithText(window, localize(QStringLiteral("openHistory"), window.locale()));
        QVERIFY(history);
        history->click();
        auto* historyDialog = shown<CommitHistoryDialog>(window, QStringLiteral("history-dialog"));
        QVERIFY(historyDialog);
        // Commits load after the dialog opens, so the count is retried until it reaches the single
        // commit made above.
        QTRY_COMPARE(historyDialog->commits().size(), 1);
        QCOMPARE(historyDialog->commits().first().subject, QStringLiteral("first"));
        historyDialog->close();
    }
};

QTEST_MAIN(DashboardDialogsTest)
#include "tst_ui_dashboard_dialogs.moc"
