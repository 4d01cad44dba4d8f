// The everyday editing commands in the main window against real repositories: lines chosen in
// the diff view and staged by key, a discard that asks, keeps a copy and is undone by key, and
// amending from the commit area with its warning.

#include "shell/flows/EditFlows.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/diff/DiffTextView.h"
#include "views/diff/FileDiffDialog.h"
#include "views/diff/FileDiffView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;

namespace {

// The main window, in English, with `repository` open.
struct Window {
    // controller is declared before window, so it is built first and is ready when window's
    // constructor receives it.
    explicit Window(const QString& repository)
        : controller(new AppController)
        , window(controller) {
        controller->initializeApp();
        // English, so that texts such as "Staged: 0 of 1" match the literals in the tests.
        controller->setLanguagePreference(QStringLiteral("en"));
        window.resize(1280, 860);
        window.show();
        // Waits up to 30 s for start-up to finish and the controller to go idle. The && skips
        // opening when that wait times out. opened is true only if both steps succeed.
        opened = QTest::qWaitFor([&] { return controller->startupReady() && !controller->busy(); },
                                 30000) &&
                 openAndWait(*controller, repository);
        // Renders and settles so that widgets looked up by name are laid out and visible.
        window.renderNow();
        settle();
    }
    QString stagedCount() const {
        auto* label = shown<QLabel>(window, QStringLiteral("staged-count"));
        // Returns an empty string when the label is not shown, so the comparison fails with a
        // readable value.
        return label ? label->text() : QString();
    }
    AppController* controller;
    MainWindow window;
    // Each test checks this first; it is false after a start-up timeout or a failed open.
    bool opened = false;
};

// The diff dialog once it is shown and active (its keys are shortcuts of its window).
FileDiffDialog* openedDiff(const QWidget& window) {
    // Polls up to 30 s, settling events on each pass, and keeps the last visible FileDiffDialog
    // found.
    FileDiffDialog* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            settle();
            for (auto* dialog : window.findChildren<FileDiffDialog*>()) {
                if (dialog->isVisible())
                    found = dialog;
            }
            return found != nullptr;
        },
        30000);
    if (found) {
        found->activateWindow();
        // Returns null if the dialog never becomes active, because its shortcuts would not fire
        // and key clicks would do nothing.
        if (!QTest::qWaitForWindowActive(found))
            return nullptr;
    }
    return found;
}

// The same polling with a 10 s limit, restricted to visible KeyboardDialog children named
// "confirm-dialog"; returns null if none appears.
KeyboardDialog* confirmation(const QWidget& parent) {
    KeyboardDialog* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            settle();
            for (auto* dialog :
                 parent.findChildren<KeyboardDialog*>(QStringLiteral("confirm-dialog"))) {
                if (dialog->isVisible())
                    found = dialog;
            }
            return found != nullptr;
        },
        10000);
    return found;
}

// The lines view of a section of the dialog's current view.
DiffTextView* section(FileDiffDialog* dialog, const QString& title) {
    // sections and sectionViews are parallel lists: index i in one matches index i in the other.
    // Returns null when no section has the title, which lets tests wait for a section to appear.
    const QList<DiffSection>& sections = dialog->view()->sections();
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sections.at(i).title == title)
            return dialog->view()->sectionViews().at(i);
    }
    return nullptr;
}

// Puts the cursor at the start of the line that reads `text` and selects `count` lines down from
// there with Shift+Down, as a keyboard user does.
bool selectLines(DiffTextView* lines, const QString& text, int count) {
    // Matches a whole line with its prefix, such as "-b", and takes the first match.
    const qsizetype at = lines->lines().indexOf(text);
    if (at < 0)
        return false;
    lines->setFocus(Qt::OtherFocusReason);
    // Uses the line index as the block number, so lines() must hold one entry per document block.
    lines->setTextCursor(QTextCursor(lines->document()->findBlockByNumber(static_cast<int>(at))));
    // Each Shift+Down extends the selection by one line: count 2 from "-b" covers "-b" and the
    // "+B" after it.
    for (int i = 0; i < count; ++i)
        QTest::keyClick(lines, Qt::Key_Down, Qt::ShiftModifier);
    // False when the text is missing or no selection formed.
    return lines->textCursor().hasSelection();
}

void openDiffOf(Window& screen, const QString& path) {
    clickChange(screen.window, path, false);
}

} // namespace

class LineStagingUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { isolateUiEnvironment(); }

    // Base "a b c d e" becomes "a B c D e f" in the working file. Selecting "-b" and "+B" stages
    // only that change: the index holds "a B c d e", and the file on disk keeps every edit.
    void twoSelectedLinesAreStagedByKey() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("f.txt"), "a\nb\nc\nd\ne\n", QStringLiteral("base"));
        repo.write(QStringLiteral("f.txt"), "a\nB\nc\nD\ne\nf\n");
        Window screen(repo.path());
        QVERIFY(screen.opened);
        QCOMPARE(screen.stagedCount(), QStringLiteral("Staged: 0 of 1"));

        openDiffOf(screen, QStringLiteral("f.txt"));
        FileDiffDialog* dialog = openedDiff(screen.window);
        QVERIFY(dialog);
        DiffTextView* lines = section(dialog, QStringLiteral("uncommittedChanges"));
        QVERIFY(lines);
        QVERIFY(selectLines(lines, QStringLiteral("-b"), 2));
        QTest::keyClick(lines, Qt::Key_S);

        // Staging runs asynchronously, hence the polling with a 30 s limit.
        QTRY_COMPARE_WITH_TIMEOUT(screen.stagedCount(), QStringLiteral("Staged: 1 of 1"), 30000);
        QCOMPARE(repo.git({QStringLiteral("show"), QStringLiteral(":f.txt")}),
                 QStringLiteral("a\nB\nc\nd\ne\n"));
        QCOMPARE(repo.read(QStringLiteral("f.txt")), QByteArray("a\nB\nc\nD\ne\nf\n"));
        // The dialog shows the file again: the staged part now has a section of its own.
        QTRY_VERIFY_WITH_TIMEOUT(section(dialog, QStringLiteral("alreadyStaged")), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->view()->message(), QStringLiteral("Lines staged"), 30000);

        // U on the staged section takes its hunk (the cursor is in it) back out of the index.
        DiffTextView* staged = section(dialog, QStringLiteral("alreadyStaged"));
        // Puts the cursor on "-b" in the staged section, so U takes that hunk out of the index.
        // The count returns to 0 while the working file stays the same.
        QVERIFY(dialog->view()->setCurrent(QStringLiteral("alreadyStaged"),
                                           static_cast<int>(staged->lines().indexOf("-b"))));
        QTest::keyClick(section(dialog, QStringLiteral("alreadyStaged")), Qt::Key_U);
        QTRY_COMPARE_WITH_TIMEOUT(screen.stagedCount(), QStringLiteral("Staged: 0 of 1"), 30000);
        QCOMPARE(repo.read(QStringLiteral("f.txt")), QByteArray("a\nB\nc\nD\ne\nf\n"));
    }

    void aKeyOnASectionWithoutThatCommandSaysWhy() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("f.txt"), "a\nb\n", QStringLiteral("base"));
        repo.write(QStringLiteral("f.txt"), "a\nB\n");
        Window screen(repo.path());
        QVERIFY(screen.opened);
        openDiffOf(screen, QStringLiteral("f.txt"));
        FileDiffDialog* dialog = openedDiff(screen.window);
        QVERIFY(dialog);
        DiffTextView* lines = section(dialog, QStringLiteral("uncommittedChanges"));
        QVERIFY(lines);
        // Snapshot of the repository, compared after the refused keys.
        const QString before = repo.state();
        dialog->view()->setCurrent(QStringLiteral("uncommittedChanges"), 0); // a file header
        QTest::keyClick(lines, Qt::Key_S);
        QTest::keyClick(lines, Qt::Key_U); // nothing is staged to unstage here
        QCOMPARE(dialog->view()->message(),
                 QStringLiteral("Select lines, or put the cursor in a hunk, in a section this "
                                "command applies to."));
        QVERIFY(!screen.controller->busy());
        QCOMPARE(repo.state(), before);
    }

    // Delete on "+extra" asks first. The detail names the file and the line count. Confirming
    // removes the line, records lastDiscard with the path of the kept copy, and puts that path in
    // the status message. Ctrl+Z in the main window restores the file and clears lastDiscard.
    void discardAsksKeepsACopyAndIsUndoneByKey() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("f.txt"), "a\nb\n", QStringLiteral("base"));
        repo.write(QStringLiteral("f.txt"), "a\nb\nextra\n");
        Window screen(repo.path());
        QVERIFY(screen.opened);
        const QString before = repo.state();
        openDiffOf(screen, QStringLiteral("f.txt"));
        FileDiffDialog* dialog = openedDiff(screen.window);
        QVERIFY(dialog);
        DiffTextView* lines = section(dialog, QStringLiteral("uncommittedChanges"));
        QVERIFY(selectLines(lines, QStringLiteral("+extra"), 1));
        QTest::keyClick(lines, Qt::Key_Delete);

        // The confirmation is looked up under the diff dialog, where it is parented.
        KeyboardDialog* ask = confirmation(*dialog);
        QVERIFY(ask);
        auto* detail = ask->findChild<QLabel*>(QStringLiteral("confirm-detail"));
        QVERIFY(detail);
        QCOMPARE(detail->text(), QStringLiteral("f.txt\n1 line will be discarded"));
        ask->findChild<QPushButton*>(QStringLiteral("confirm-button"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(screen.controller->lastDiscard().has_value(), 30000);
        QVERIFY(waitIdle(*screen.controller));
        QCOMPARE(repo.read(QStringLiteral("f.txt")), QByteArray("a\nb\n"));
        // Path of the copy kept by the discard, which the status message must name.
        const QString copy = screen.controller->lastDiscard()->files.at(0).copy;
        QVERIFY2(screen.controller->statusMessage() == QStringLiteral("discardedToTrash:\n") + copy,
                 qPrintable(screen.controller->statusMessage()));

        // Ctrl+Z is sent to the main window, so the diff dialog is closed and the main window is
        // activated with a child focused first.
        dialog->close();
        settle();
        screen.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen.window));
        screen.window.findChild<QWidget*>(QStringLiteral("changes-card"))->setFocus();
        QTest::keyClick(&screen.window, Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(repo.read(QStringLiteral("f.txt")), QByteArray("a\nb\nextra\n"),
                                  30000);
        QVERIFY(waitIdle(*screen.controller));
        // After the undo, the repository matches its state before the discard.
        QCOMPARE(repo.state(), before);
        QVERIFY(!screen.controller->lastDiscard());
    }

    void amendFromTheCommitArea_data() {
        QTest::addColumn<bool>("published");
        QTest::newRow("local commit") << false;
        QTest::newRow("already on its upstream") << true;
    }

    // Two commits, pushed to a bare remote in the published row, then b.txt is edited but not
    // staged. Ticking amend swaps the typed message for the last subject. Committing replaces the
    // last commit instead of adding one, and the typed message returns afterwards.
    void amendFromTheCommitArea() {
        QFETCH(bool, published);
        RepoFixture remote(false);
        // The bare repository serves as the origin that the published row pushes to.
        remote.git({QStringLiteral("init"), QStringLiteral("--bare"), QStringLiteral("-q")});
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("base"));
        const QString old =
            repo.commitFile(QStringLiteral("b.txt"), "two\n", QStringLiteral("Second try"));
        if (published) {
            repo.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                      remote.path()});
            // -u sets the upstream, so the last commit counts as already on it.
            repo.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"),
                      QStringLiteral("origin"), QStringLiteral("main")});
        }
        repo.write(QStringLiteral("b.txt"), "two, better\n");
        Window screen(repo.path());
        QVERIFY(screen.opened);
        auto* field = shown<QLineEdit>(screen.window, QStringLiteral("commit-message"));
        QVERIFY(field);
        field->setText(QStringLiteral("typed before"));
        // The field and the controller's commit text are kept equal, and the end of the test
        // expects this text to come back.
        screen.controller->commitText().text = field->text();

        shown<QCheckBox>(screen.window, QStringLiteral("amend-commit"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("Second try"), 30000);
        settle();
        QCOMPARE(shown<QWidget>(screen.window, QStringLiteral("amend-warning-published")) !=
                     nullptr,
                 published);
        auto* commit = shown<QPushButton>(screen.window, QStringLiteral("create-commit"));
        QCOMPARE(commit->text(), QStringLiteral("Amend commit"));
        // Nothing is staged: the message alone may change.
        QVERIFY(commit->isEnabled());
        field->setText(QStringLiteral("Second try, amended"));
        screen.controller->commitText().text = field->text();
        commit->click();
        // Only a published commit asks for confirmation before amending.
        if (published) {
            KeyboardDialog* ask = confirmation(screen.window);
            QVERIFY(ask);
            ask->findChild<QPushButton*>(QStringLiteral("confirm-button"))->click();
        }
        // Amending rewrites the commit, so HEAD moves off the old hash.
        QTRY_VERIFY_WITH_TIMEOUT(repo.head() != old, 30000);
        QVERIFY(waitIdle(*screen.controller));
        QCOMPARE(
            repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")}),
            QStringLiteral("Second try, amended\n"));
        // The count stays at 2, base plus the amended commit, which shows that no third commit was
        // added.
        QCOMPARE(repo.git({QStringLiteral("rev-list"), QStringLiteral("--count"),
                           QStringLiteral("HEAD")}),
                 QStringLiteral("2\n"));
        // Amending is over: the message typed before comes back.
        QVERIFY(!flows::amending(*screen.controller));
        QTRY_COMPARE(field->text(), QStringLiteral("typed before"));
    }
};

QTEST_MAIN(LineStagingUiTest)
#include "tst_ui_line_staging.moc"
