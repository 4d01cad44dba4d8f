// The dashboard's stash and history buttons open their dialogs on the repository shown.

#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"
#include "views/history/CommitHistoryDialog.h"
#include "views/stash/StashDialog.h"

#include <QPushButton>
#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename T>
T* shown(const QWidget& root, const QString& name) {
    settle();
    for (auto* widget : root.findChildren<T*>(name)) {
        if (ui::shownOrAboutTo(widget, &root))
            return widget;
    }
    return nullptr;
}

bool waitIdle(const StashDialog& dialog, const AppController& controller) {
    return QTest::qWaitFor(
        [&] { return !dialog.loading() && !dialog.running() && !controller.busy(); }, 30000);
}

} // namespace

class DashboardDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        Theme::setAnimationsEnabled(false);
    }

    void theDashboardOpensStashAndHistory() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        auto* controller = new AppController;
        MainWindow window(controller);
        window.resize(1280, 900);
        window.show();
        controller->initializeApp();
        QVERIFY(QTest::qWaitFor([&] { return controller->startupReady(); }, 30000));
        bool opened = false;
        controller->openRepository(repo.path(), false, [&] { opened = true; });
        QVERIFY(QTest::qWaitFor([&] { return opened; }, 30000));
        QVERIFY(
            QTest::qWaitFor([&] { return controller->snapshot() && !controller->busy(); }, 30000));
        window.renderNow();
        settle();
        const auto buttonWithText = [&](const QString& text) -> QPushButton* {
            for (auto* button : window.findChildren<QPushButton*>()) {
                if (button->text() == text && ui::shownOrAboutTo(button, &window))
                    return button;
            }
            return nullptr;
        };

        QPushButton* stash = buttonWithText(QStringLiteral("Stash"));
        QVERIFY(stash);
        stash->click();
        auto* stashDialog = shown<StashDialog>(window, QStringLiteral("stash-dialog"));
        QVERIFY(stashDialog);
        QVERIFY(waitIdle(*stashDialog, *controller));
        QVERIFY(stashDialog->entries().isEmpty());
        stashDialog->close();
        settle();

        QPushButton* history =
            buttonWithText(localize(QStringLiteral("openHistory"), window.locale()));
        QVERIFY(history);
        history->click();
        auto* historyDialog = shown<CommitHistoryDialog>(window, QStringLiteral("history-dialog"));
        QVERIFY(historyDialog);
        QTRY_COMPARE(historyDialog->commits().size(), 1);
        QCOMPARE(historyDialog->commits().first().subject, QStringLiteral("first"));
        historyDialog->close();
    }
};

QTEST_MAIN(DashboardDialogsTest)
#include "tst_ui_dashboard_dialogs.moc"
