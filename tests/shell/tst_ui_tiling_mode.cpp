// Tiling mode in the main window: the workspace replaces the dashboard and back, live; its layout
// outlives a restart and another repository; F1 lists the workspace keys as bound.

#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "shell/state/SettingsFile.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "tiling/workspace/WindowFrame.h"
#include "tiling/workspace/WorkspaceCanvas.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceScreen.h"
#include "tiling/workspace/panes/DiffPane.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/diff/DiffTextView.h"
#include "views/diff/FileDiffView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

using namespace corvant;

namespace {

// A started main window with `repository` open.
struct Started {
    // Members are initialised in declaration order, so the controller exists before the window
    // that is built from it.
    AppController* controller = new AppController;
    MainWindow window{controller};

    explicit Started(const QString& repository) {
        controller->initializeApp();
        controller->setLanguagePreference(QStringLiteral("en"));
        window.resize(1280, 800);
        window.show();
        // Startup may take up to 30 seconds before the repository can be opened.
        QVERIFY(QTest::qWaitFor([&] { return controller->startupReady(); }, 30000));
        QVERIFY(test::waitIdle(*controller));
        // The failure message adds the status line and, if the controller is still busy, the word
        // busy, to show why opening failed.
        QVERIFY2(test::openAndWait(*controller, repository),
                 qPrintable(controller->statusMessage() + (controller->busy() ? " busy" : "")));
        // Rendering and settling first means visibility checks in the tests see laid-out widgets.
        window.renderNow();
        test::settle();
    }
};

// Gives an empty object when the file cannot be opened or holds no JSON object, so lookups then
// find nothing.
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
    // Runs once before all tests; the English locale makes the key and dialog texts below match as
    // plain strings.
    void initTestCase() {
        test::isolateUiEnvironment();
        QLocale::setDefault(QLocale(QLocale::English));
    }

    void switchesLiveAndKeepsTheLayout() {
        test::RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        {
            Started s(repo.path());
            // Before tiling mode is switched on there is no workspace at all.
            QVERIFY(!s.window.workspace());
            s.controller->setTilingMode(true);
            s.window.renderNow();
            test::settle();
            WorkspaceScreen* workspace = s.window.workspace();
            QVERIFY(workspace && workspace->isVisible());
            // The dashboard's sidebar is hidden while the workspace is shown.
            QVERIFY(!s.window.findChild<QWidget*>("sidebar")->isVisible());
            workspace->controller().open("diff");
            workspace->controller().open("graph");
            // The saved four-slot layout expects graph in slot 0 and diff in slot 2, with empty
            // slots stored as JSON null.
            workspace->controller().moveActive("left");
            // Saved a moment later, once for the burst.
            QTRY_VERIFY(settingsOnDisk().value("tilingLayout").toObject().value("slots") ==
                        QJsonArray({"graph", QJsonValue(), "diff", QJsonValue()}));

            // Off again: the dashboard, with the sidebar.
            s.controller->setTilingMode(false);
            s.window.renderNow();
            test::settle();
            // Switching off removes the workspace rather than hiding it.
            QVERIFY(!s.window.workspace());
            QVERIFY(s.window.findChild<QWidget*>("sidebar")->isVisible());
            s.controller->setTilingMode(true);
            s.window.renderNow();
            // On disk empty slots are null, while slotIds gives them as empty strings.
            QCOMPARE(s.window.workspace()->controller().layout().slotIds(),
                     (QStringList{"graph", QString(), "diff", QString()}));
        }
        // A restart shows the same windows.
        Started again(repo.path());
        QVERIFY(again.controller->tilingMode());
        QVERIFY(again.window.workspace());
        QCOMPARE(again.window.workspace()->controller().layout().slotIds(),
                 (QStringList{"graph", QString(), "diff", QString()}));
        // The restored layout also builds a frame for the diff window.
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
        // Only the address of the old controller is kept, to compare it with the one after the
        // switch.
        WorkspaceController* before = &s.window.workspace()->controller();
        before->open("history");
        // Per-window memory is set to a nonzero value so a reset to 0 can be seen.
        before->memory("history").commitFileIndex = 4;
        QVERIFY(test::openAndWait(*s.controller, two.path()));
        s.window.renderNow();
        test::settle();
        WorkspaceController& after = s.window.workspace()->controller();
        // A new repository gets a new controller, which keeps the layout but starts with fresh
        // memory.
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
        // Key clicks go to the focused widget, so the test waits until one has focus.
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
        // Scans every top-level widget; the last visible one named keyboard-help is used.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "keyboard-help" && top->isVisible())
                help = qobject_cast<KeyboardDialog*>(top);
        }
        QVERIFY(help);
        QStringList texts;
        for (QLabel* label : help->findChildren<QLabel*>())
            texts << label->text();
        // The labels must match exactly, symbols and spacing included.
        QVERIFY(texts.contains("Alt + →"));
        QVERIFY(texts.contains("Move the window right"));
        QVERIFY(texts.contains("Right Alt + D"));
        QVERIFY(texts.contains("Ctrl + Shift + F"));
        // Closing the dialog keeps it from staying open into later tests.
        help->close();
    }

    // The diff window has the file diff dialog's line commands on the same flows: S stages the
    // hunk at the cursor and the window shows the file again with the outcome; U takes it back;
    // Delete asks first, as in the dialog, and the discarded file leaves the window.
    void diffWindowStagesAndDiscardsLines() {
        // The working file has one added line, extra, over the committed two lines, so the only
        // change is one hunk of one line.
        test::RepoFixture repo;
        repo.commitFile("f.txt", "a\nb\n", "base");
        repo.write("f.txt", "a\nb\nextra\n");
        Started s(repo.path());
        s.controller->setTilingMode(true);
        s.window.renderNow();
        test::settle();
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        WorkspaceScreen* workspace = s.window.workspace();
        QVERIFY(workspace);
        // f.txt is the only change, so the first entry of the snapshot is that file.
        workspace->panes()->selectFile(s.controller->snapshot()->changes.first());
        test::settle();
        auto* diff = qobject_cast<DiffPane*>(workspace->canvas()->frame("diff")->pane());
        QVERIFY(diff);
        // The lines of the section `title` once the window shows them, the cursor on `text`.
        const auto lines = [&](const QString& title, const QString& text) -> DiffTextView* {
            DiffTextView* found = nullptr;
            (void)QTest::qWaitFor(
                [&] {
                    // Events are processed on every poll so the pane can finish loading between
                    // checks.
                    test::settle();
                    FileDiffView* view = diff->fileView();
                    if (!view || diff->loading())
                        return false;
                    // When several sections share a title, the last one wins.
                    for (qsizetype i = 0; i < view->sections().size(); ++i) {
                        if (view->sections().at(i).title == title)
                            found = view->sectionViews().at(i);
                    }
                    return found != nullptr;
                },
                30000);
            // If text is not found indexOf gives -1, which is clamped to 0 so the cursor lands on
            // the first line.
            if (found) {
                const qsizetype row = found->lines().indexOf(text);
                // Focus is needed because the following key clicks are sent to this view.
                found->setFocus(Qt::OtherFocusReason);
                found->setTextCursor(QTextCursor(found->document()->findBlockByNumber(
                    static_cast<int>(std::max<qsizetype>(row, 0)))));
            }
            // Null after the 30 second wait when the section never appears, which the caller
            // checks.
            return found;
        };

        DiffTextView* unstaged = lines("uncommittedChanges", "+extra");
        QVERIFY(unstaged);
        QVERIFY(diff->fileView()->lineActionsEnabled());
        // The QPointer turns null once the old view is deleted, showing the pane rebuilt the view
        // with the outcome.
        QPointer<FileDiffView> before(diff->fileView());
        QTest::keyClick(unstaged, Qt::Key_S);
        QTRY_VERIFY_WITH_TIMEOUT(before.isNull() && diff->fileView() && !diff->loading(), 30000);
        QVERIFY(test::waitIdle(*s.controller));
        // Only f.txt is staged after S.
        QCOMPARE(repo.git({"diff", "--cached", "--name-only"}).trimmed(), "f.txt");
        // With the single hunk staged, only the already staged section remains.
        QCOMPARE(diff->fileView()->sections().size(), 1);
        QCOMPARE(diff->fileView()->sections().first().title, "alreadyStaged");
        QVERIFY(!diff->fileView()->message().isEmpty());

        DiffTextView* staged = lines("alreadyStaged", "+extra");
        QVERIFY(staged);
        // The pointer is pointed at the current view, to see it replaced again after U.
        before = diff->fileView();
        QTest::keyClick(staged, Qt::Key_U);
        QTRY_VERIFY_WITH_TIMEOUT(before.isNull() && diff->fileView() && !diff->loading(), 30000);
        QVERIFY(test::waitIdle(*s.controller));
        // After U nothing is staged any more.
        QCOMPARE(repo.git({"diff", "--cached", "--name-only"}).trimmed(), "");

        unstaged = lines("uncommittedChanges", "+extra");
        QVERIFY(unstaged);
        QTest::keyClick(unstaged, Qt::Key_Delete);
        KeyboardDialog* ask = nullptr;
        // The lambda is called on every retry, since QTRY_VERIFY re-evaluates its expression; the
        // last visible confirm dialog wins.
        QTRY_VERIFY([&] {
            for (auto* dialog : s.window.findChildren<KeyboardDialog*>("confirm-dialog")) {
                if (dialog->isVisible())
                    ask = dialog;
            }
            return ask != nullptr;
        }());
        auto* detail = ask->findChild<QLabel*>("confirm-detail");
        QVERIFY(detail);
        // The single added line gives the count of one line.
        QCOMPARE(detail->text(), "f.txt\n1 line will be discarded");
        // Nothing goes before the answer.
        QCOMPARE(repo.read("f.txt"), QByteArray("a\nb\nextra\n"));
        // Only the confirm button starts the discard; until then the file stays as asserted above.
        ask->findChild<QPushButton*>("confirm-button")->click();
        QTRY_VERIFY_WITH_TIMEOUT(s.controller->lastDiscard().has_value(), 30000);
        QVERIFY(test::waitIdle(*s.controller));
        // The file returns to its committed two lines.
        QCOMPARE(repo.read("f.txt"), QByteArray("a\nb\n"));
        // Once the discarded file leaves, the diff window falls back to its hint.
        QTRY_COMPARE(diff->showing(), DiffPane::Showing::Hint);
    }
};

QTEST_MAIN(TilingModeTest)
#include "tst_ui_tiling_mode.moc"
