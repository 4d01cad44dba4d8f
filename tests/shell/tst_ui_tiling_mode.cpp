// Tiling mode in the main window: the workspace replaces the dashboard and back, live; its layout
// outlives a restart and another repository; F1 lists the workspace keys as bound.

#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "shell/state/SettingsFile.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "tiling/workspace/WorkspaceCanvas.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceScreen.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QtTest>

using namespace corvant;

namespace {

// A started main window with `repository` open.
struct Started {
    AppController* controller = new AppController;
    MainWindow window{controller};

    explicit Started(const QString& repository) {
        controller->initializeApp();
        controller->setLanguagePreference(QStringLiteral("en"));
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return controller->startupReady(); }, 30000));
        QVERIFY(test::waitIdle(*controller));
        QVERIFY2(test::openAndWait(*controller, repository),
                 qPrintable(controller->statusMessage() + (controller->busy() ? " busy" : "")));
        window.renderNow();
        test::settle();
    }
};

QJsonObject settingsOnDisk() {
    QFile file(SettingsFile::path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class TilingModeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        test::isolateUiEnvironment();
        QLocale::setDefault(QLocale(QLocale::English));
    }

    void switchesLiveAndKeepsTheLayout() {
        test::RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        {
            Started s(repo.path());
            QVERIFY(!s.window.workspace());
            s.controller->setTilingMode(true);
            s.window.renderNow();
            test::settle();
            WorkspaceScreen* workspace = s.window.workspace();
            QVERIFY(workspace && workspace->isVisible());
            QVERIFY(!s.window.findChild<QWidget*>("sidebar")->isVisible());
            workspace->controller().open("diff");
            workspace->controller().open("graph");
            workspace->controller().moveActive("left");
            // Saved a moment later, once for the burst.
            QTRY_VERIFY(settingsOnDisk().value("tilingLayout").toObject().value("slots") ==
                        QJsonArray({"graph", QJsonValue(), "diff", QJsonValue()}));

            // Off again: the dashboard, with the sidebar.
            s.controller->setTilingMode(false);
            s.window.renderNow();
            test::settle();
            QVERIFY(!s.window.workspace());
            QVERIFY(s.window.findChild<QWidget*>("sidebar")->isVisible());
            s.controller->setTilingMode(true);
            s.window.renderNow();
            QCOMPARE(s.window.workspace()->controller().layout().slotIds(),
                     (QStringList{"graph", QString(), "diff", QString()}));
        }
        // A restart shows the same windows.
        Started again(repo.path());
        QVERIFY(again.controller->tilingMode());
        QVERIFY(again.window.workspace());
        QCOMPARE(again.window.workspace()->controller().layout().slotIds(),
                 (QStringList{"graph", QString(), "diff", QString()}));
        QVERIFY(again.window.workspace()->canvas()->frame("diff"));
    }

    void anotherRepositoryStartsAFreshWorkspaceWithTheSameLayout() {
        test::RepoFixture one;
        one.commitFile("a.txt", "a\n", "first");
        test::RepoFixture two;
        two.commitFile("b.txt", "b\n", "first");
        Started s(one.path());
        s.controller->setTilingMode(true);
        s.window.renderNow();
        WorkspaceController* before = &s.window.workspace()->controller();
        before->open("history");
        before->memory("history").commitFileIndex = 4;
        QVERIFY(test::openAndWait(*s.controller, two.path()));
        s.window.renderNow();
        test::settle();
        WorkspaceController& after = s.window.workspace()->controller();
        QVERIFY(&after != before);
        QVERIFY(after.layout().indexOf("history") >= 0);
        QCOMPARE(after.memory("history").commitFileIndex, 0);
    }

    void ctrlMOpensTheChangesWindow() {
        test::RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        Started s(repo.path());
        s.controller->setTilingMode(true);
        s.window.renderNow();
        test::settle();
        s.window.activateWindow();
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::ControlModifier);
        test::settle();
        QCOMPARE(s.window.workspace()->controller().activeId(), QStringLiteral("changes"));
    }

    void keyboardHelpListsTheWorkspaceKeysAsBound() {
        test::RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        Started s(repo.path());
        s.controller->setTilingMode(true);
        s.window.renderNow();
        test::settle();
        s.window.activateWindow();
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        test::settle();
        KeyboardDialog* help = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "keyboard-help" && top->isVisible())
                help = qobject_cast<KeyboardDialog*>(top);
        }
        QVERIFY(help);
        QStringList texts;
        for (QLabel* label : help->findChildren<QLabel*>())
            texts << label->text();
        QVERIFY(texts.contains("Alt + →"));
        QVERIFY(texts.contains("Move the window right"));
        QVERIFY(texts.contains("Right Alt + D"));
        QVERIFY(texts.contains("Ctrl + Shift + F"));
        help->close();
    }
};

QTEST_MAIN(TilingModeTest)
#include "tst_ui_tiling_mode.moc"
