// The repository commands that ask first, driven through their dialogs against real
// repositories and local bare remotes: merge, new branch, delete branch, create and publish tag,
// abort merge and revert, and push with the offer of a forced push.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "shell/flows/CommandFlows.h"
#include "shell/flows/ShellCommands.h"
#include "shell/screens/MainWindow.h"
#include "shell/screens/Welcome.h"
#include "shell/state/AppController.h"
#include "shell/state/SettingsFile.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QToolButton>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace corvant;
using namespace corvant::test;

namespace {

// Settles pending events first, so a dialog opened just before the call has been created and
// shown. Returns the first visible KeyboardDialog child with that object name, or nullptr; a
// dialog that was closed but not yet destroyed is hidden and is skipped, which is how the tests
// check that a dialog went away.
KeyboardDialog* shownDialog(const QWidget& parent, const QString& name) {
    settle();
    for (auto* dialog : parent.findChildren<KeyboardDialog*>(name)) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Takes a null dialog and returns nullptr, so press can report a missing dialog as false instead
// of crashing.
QPushButton* button(const KeyboardDialog* dialog, const QString& name) {
    return dialog ? dialog->findChild<QPushButton*>(name) : nullptr;
}

// Presses a dialog button and waits for the command it started, if any.
bool press(KeyboardDialog* dialog, const QString& name, const AppController& controller) {
    // A missing or disabled button gives false without clicking, so QVERIFY(press(...)) also
    // proves the button was enabled; otherwise the result is whatever waitIdle returns.
    QPushButton* b = button(dialog, name);
    if (!b || !b->isEnabled())
        return false;
    b->click();
    return waitIdle(controller);
}

// A bare repository to push to.
struct BareRemote {
    // The directory is made with false, the same form used below for a folder that is no
    // repository; the constructor then turns it into a bare repository whose initial branch is
    // main.
    RepoFixture dir{false};
    BareRemote() {
        dir.git({QStringLiteral("init"), QStringLiteral("--bare"), QStringLiteral("-b"),
                 QStringLiteral("main")});
    }
    QString path() const { return dir.path(); }
    // Returns the full hash of a ref inside the bare repository, trimmed of git's newline; tests
    // compare it before and after a push to see whether the remote moved.
    QString rev(const QString& ref) {
        return dir.git({QStringLiteral("rev-parse"), ref}).trimmed();
    }
};

// A repository on "main" with one commit and a side branch "feature" one commit ahead.
void makeFeatureBranch(RepoFixture& repo) {
    repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    repo.git({QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("feature")});
    repo.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("feature work"));
    // Switching back leaves main checked out with feature one commit ahead, which the merge and
    // delete-branch tests rely on.
    repo.git({QStringLiteral("switch"), QStringLiteral("main")});
}

// git branch --list prints a line only when the branch exists, so empty output means there is no
// such branch.
bool hasBranch(RepoFixture& repo, const QString& name) {
    return !repo.git({QStringLiteral("branch"), QStringLiteral("--list"), name})
                .trimmed()
                .isEmpty();
}

// A clone that is behind the remote and has a commit of its own: its push is rejected as
// not a fast-forward.
struct Diverged {
    // Members are built in declaration order, so the bare remote exists before the constructor
    // adds it to both clones.
    BareRemote remote;
    RepoFixture local;
    RepoFixture other;
    QString remoteHeadBefore;

    // local pushes "first", other fetches it, resets onto it, adds "theirs" and pushes; local then
    // fetches and adds "mine". The remote ends on "theirs", a commit local's branch never
    // contained, and remoteHeadBefore records it.
    Diverged() {
        local.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        local.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                   remote.path()});
        local.git({QStringLiteral("push"), QStringLiteral("-u"), QStringLiteral("origin"),
                   QStringLiteral("main")});
        other.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                   remote.path()});
        other.git({QStringLiteral("fetch"), QStringLiteral("origin")});
        other.git(
            {QStringLiteral("reset"), QStringLiteral("--hard"), QStringLiteral("origin/main")});
        other.commitFile(QStringLiteral("b.txt"), "theirs\n", QStringLiteral("theirs"));
        other.git({QStringLiteral("push"), QStringLiteral("origin"), QStringLiteral("main")});
        // After this fetch local's origin/main already points at "theirs", so the remote's extra
        // commit is known locally but was never part of local's branch.
        local.git({QStringLiteral("fetch"), QStringLiteral("origin")});
        local.commitFile(QStringLiteral("c.txt"), "mine\n", QStringLiteral("mine"));
        remoteHeadBefore = remote.rev(QStringLiteral("main"));
    }
};

// A clone that pushed two commits and then rolled its branch back to the first: its push is
// rejected as not a fast-forward, and the remote's extra commit was once its own.
struct RolledBack {
    BareRemote remote;
    RepoFixture local;
    QString remoteHeadBefore;

    // Both commits are pushed, then main is moved back to the first. The remote keeps the second
    // commit, which local once had, and remoteHeadBefore is that commit's hash.
    RolledBack() {
        const QString first =
            local.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        local.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                   remote.path()});
        // The subject carries angle brackets; the force-push test expects it in the dialog text
        // exactly as written.
        local.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("second <b>"));
        local.git({QStringLiteral("push"), QStringLiteral("-u"), QStringLiteral("origin"),
                   QStringLiteral("main")});
        // --keep moves main back to the first commit; with no local edits the working tree follows
        // it.
        local.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--keep"), first});
        remoteHeadBefore = remote.rev(QStringLiteral("main"));
    }
};

} // namespace

// Each slot builds its own repositories with RepoFixture and BareRemote, opens them with a fresh
// AppController and calls a flows:: function with a plain QWidget as parent; dialogs and their
// parts are then found by object name.
class FlowsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all slots.
    void initTestCase() { isolateUiEnvironment(); }

    // Runs after every slot, so a dialog that is hidden but still queued for deletion is gone
    // before the next test starts.
    void cleanup() {
        // No dialog outlives its test.
        settle();
    }

    // ---- Merge --------------------------------------------------------------------------------

    // Local branches first, then the remote-tracking ones, marked; the remote's HEAD is no
    // branch of its own.
    void mergeOffersLocalThenRemoteBranchesAndMergesTheChosenOne() {
        RepoFixture repo;
        makeFeatureBranch(repo);
        // A second local branch at main's commit, so the combo offers two local branches besides
        // the current one.
        repo.git({QStringLiteral("branch"), QStringLiteral("other")});
        BareRemote remote;
        repo.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                  remote.path()});
        // Pushing both branches creates origin/main and origin/feature, the remote-tracking
        // entries the combo must list.
        repo.git({QStringLiteral("push"), QStringLiteral("origin"), QStringLiteral("main"),
                  QStringLiteral("feature")});
        const QString featureHead =
            repo.git({QStringLiteral("rev-parse"), QStringLiteral("feature")}).trimmed();

        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        flows::showMergeDialog(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("merge-dialog"));
        QVERIFY(dialog);
        repo.git({QStringLiteral("remote"), QStringLiteral("set-head"), QStringLiteral("origin"),
                  QStringLiteral("main")});
        // The dialog's content has a fixed width of 380.
        QCOMPARE(dialog->content()->width(), 380);
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("merge-branch"));
        QVERIFY(combo);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        const QString tracking =
            localize(QStringLiteral("remoteTrackingBranchItem"), combo->locale());
        // Expected order: local branches except the current main, an empty entry as a separator,
        // then each remote-tracking branch formatted through the localized item text.
        QCOMPARE(items, (QStringList{QStringLiteral("feature"), QStringLiteral("other"), QString(),
                                     tracking.arg(QStringLiteral("origin/feature")),
                                     tracking.arg(QStringLiteral("origin/main"))}));
        auto* summary = dialog->findChild<LocalizedText*>(QStringLiteral("merge-summary"));
        // The summary follows the combo: index 1 names "other", and setting index 0 again leaves
        // "feature" as the branch to merge.
        QCOMPARE(summary->sourceText(), QStringLiteral("Ветка «feature» будет влита в «main»."));
        combo->setCurrentIndex(1);
        QCOMPARE(summary->sourceText(), QStringLiteral("Ветка «other» будет влита в «main»."));
        combo->setCurrentIndex(0);
        // On a clean tree the warning widget is not created at all, not merely hidden.
        QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("merge-dirty-warning")));
        QCOMPARE(dialog->initialFocusButton(),
                 button(dialog, QStringLiteral("dialog-button-merge")));

        // press waits for the merge command to finish before the status is read.
        QVERIFY(press(dialog, QStringLiteral("dialog-button-merge"), controller));
        QCOMPARE(controller.statusMessage(), QStringLiteral("Ветка feature слита в main"));
        QVERIFY(!controller.statusIsError());
        // merge-base --is-ancestor prints nothing and reports through its exit code, so the check
        // reads lastExitCode: 0 means feature's head is now in main.
        repo.git({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), featureHead,
                  QStringLiteral("main")});
        QCOMPARE(repo.lastExitCode(), 0);
        QVERIFY(!shownDialog(window, QStringLiteral("merge-dialog")));
    }

    // With main as the only branch there is nothing to merge: no dialog opens and the flow returns
    // false with an error status.
    void mergeWithOnlyTheCurrentBranchOpensNoDialog() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        QVERIFY(!flows::showMergeDialog(controller, &window));
        QVERIFY(!shownDialog(window, QStringLiteral("merge-dialog")));
        QCOMPARE(controller.statusMessage(), QStringLiteral("thereIsNoOtherLocalBranchToMerge"));
        QVERIFY(controller.statusIsError());
    }

    void mergeOnADirtyTreeWarnsAndCannotMerge() {
        RepoFixture repo;
        makeFeatureBranch(repo);
        // The file is changed but not staged, which makes the tree dirty; state is taken
        // afterwards so the change is part of what must stay.
        repo.write(QStringLiteral("a.txt"), "changed\n");
        const QString before = repo.state();
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        flows::showMergeDialog(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("merge-dialog"));
        QVERIFY(dialog);
        auto* warning = dialog->findChild<LocalizedText*>(QStringLiteral("merge-dirty-warning"));
        QVERIFY(warning && warning->isVisible());
        QCOMPARE(warning->sourceText(),
                 QStringLiteral("commitOrDiscardYourUncommittedChangesFirst"));
        // The merge button stays disabled while the tree is dirty.
        QVERIFY(!button(dialog, QStringLiteral("dialog-button-merge"))->isEnabled());
        // Enter lands on the focused cancel button, never on the disabled merge.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Focus must sit on cancel; Return on it closes the dialog, starts no command and leaves
        // the repository state exactly as it was.
        QCOMPARE(QApplication::focusWidget(),
                 button(dialog, QStringLiteral("dialog-button-cancel")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QVERIFY(!shownDialog(window, QStringLiteral("merge-dialog")));
        QVERIFY(!controller.busy());
        QCOMPARE(repo.state(), before);
    }

    // ---- New branch ---------------------------------------------------------------------------

    void newBranchRefusesWithoutRepositoryOrWhileBusy() {
        // A controller with no repository refuses, with a status that is not flagged as an error.
        AppController idle;
        QWidget window;
        QVERIFY(!flows::showBranchDialog(idle, &window));
        QCOMPARE(idle.statusMessage(), QStringLiteral("openAGitRepositoryFirst"));
        QVERIFY(!idle.statusIsError());

        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        // The semaphore starts at zero, so the action blocks on acquire until the release at the
        // end of the test; runAction must therefore run it off this thread, and the controller
        // stays busy meanwhile.
        QSemaphore release;
        QVERIFY(
            controller.runAction(QStringLiteral("operationRunning"), [&release](const QString&) {
                release.acquire();
                return GitResult{};
            }));
        // While busy the flow refuses with a wait message that is not an error, and no dialog is
        // created.
        QVERIFY(!flows::showBranchDialog(controller, &window));
        QCOMPARE(controller.statusMessage(), QStringLiteral("waitForTheCurrentOperationToFinish"));
        QVERIFY(!controller.statusIsError());
        QVERIFY(!shownDialog(window, QStringLiteral("new-branch-dialog")));
        // Freeing the blocked action and waiting for idle keeps the worker from outliving the
        // test.
        release.release();
        QVERIFY(waitIdle(controller));
    }

    void newBranchNeedsANameAndCreatesTheTrimmedOne() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        window.show();
        flows::showBranchDialog(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("new-branch-dialog"));
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("branch-name"));
        QVERIFY(field);
        // The field's placeholder text shows an example branch name.
        QCOMPARE(field->placeholderText(), QStringLiteral("feature/my-change"));
        auto* error = dialog->findChild<LocalizedText*>(QStringLiteral("branch-name-error"));
        QVERIFY(!error->isVisible());

        // A name of spaces counts as empty: the dialog stays open, shows the error and starts
        // nothing.
        field->setText(QStringLiteral("   "));
        button(dialog, QStringLiteral("dialog-button-create"))->click();
        QVERIFY(dialog->isVisible());
        QVERIFY(error->isVisible());
        QCOMPARE(error->sourceText(), QStringLiteral("enterABranchName"));
        QVERIFY(!controller.busy());

        // Enter in the field submits.
        field->setText(QStringLiteral("  topic/x "));
        // The name is trimmed before use, and the new branch becomes the current one in the
        // snapshot.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(waitIdle(controller));
        QVERIFY(!shownDialog(window, QStringLiteral("new-branch-dialog")));
        QCOMPARE(controller.statusMessage(), QStringLiteral("branchCreated"));
        QCOMPARE(controller.snapshot()->branch, QStringLiteral("topic/x"));
    }

    void newBranchNameRejectedByGitShowsGitsMessage() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        flows::showBranchDialog(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("new-branch-dialog"));
        QVERIFY(dialog);
        // A valid name that git still refuses: the branch exists already.
        repo.git({QStringLiteral("branch"), QStringLiteral("taken")});
        QVERIFY(openAndWait(controller, repo.path()));
        dialog->findChild<QLineEdit*>(QStringLiteral("branch-name"))
            ->setText(QStringLiteral("taken"));
        // The name passes the dialog's own checks, so the command runs and git's refusal arrives
        // as an error status holding git's text; the current branch stays main.
        QVERIFY(press(dialog, QStringLiteral("dialog-button-create"), controller));
        QVERIFY(controller.statusIsError());
        QVERIFY2(controller.statusMessage().contains(QStringLiteral("'taken' already exists")),
                 qPrintable(controller.statusMessage()));
        QCOMPARE(controller.snapshot()->branch, QStringLiteral("main"));
    }

    // Names git's rules refuse are refused in the dialog, which stays open; nothing runs.
    void newBranchDialogRefusesInvalidNames_data() {
        // Each name breaks one of git's ref-name rules, such as a double dot, a leading dash, a
        // .lock ending, a double slash, a trailing dot, a space, a tilde or "@{".
        QTest::addColumn<QString>("name");
        for (const char* name : {"@", "a..b", "-x", "x.lock", "a//b", "x.", "a b", "a~b", "a@{b"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void newBranchDialogRefusesInvalidNames() {
        QFETCH(QString, name);
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        window.show();
        flows::showBranchDialog(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("new-branch-dialog"));
        QVERIFY(dialog);
        // The state is taken once the dialog is open, so the final comparison shows that
        // submitting changed nothing.
        const QString before = repo.state();
        dialog->findChild<QLineEdit*>(QStringLiteral("branch-name"))->setText(name);
        button(dialog, QStringLiteral("dialog-button-create"))->click();
        QVERIFY(dialog->isVisible());
        auto* error = dialog->findChild<LocalizedText*>(QStringLiteral("branch-name-error"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->sourceText(), QStringLiteral("invalidBranchName"));
        QVERIFY(!controller.busy());
        QCOMPARE(repo.state(), before);
    }

    // The hint to install git shows under the welcome page's error only when git could not be
    // started; a folder that is no repository gets its own message and no hint.
    void installHintOnlyWhenGitIsMissing() {
        RepoFixture plain(false);
        // The ceiling is the plain folder's parent, so git stops there instead of searching upward
        // into an enclosing repository; the variable is removed right after the open.
        qputenv("GIT_CEILING_DIRECTORIES", QFileInfo(plain.path()).absolutePath().toUtf8());
        const ShellCommands commands;
        AppController controller;
        QVERIFY(!openAndWait(controller, plain.path()));
        qunsetenv("GIT_CEILING_DIRECTORIES");
        QVERIFY(controller.statusIsError());
        // The refusal begins with the "notAGitRepository" key and a blank line, and gitMissing
        // stays false, so the welcome page shows the status but no install hint.
        QVERIFY2(controller.statusMessage().startsWith(QStringLiteral("notAGitRepository\n\n")),
                 qPrintable(controller.statusMessage()));
        QVERIFY(!controller.gitMissing());
        Welcome welcome(controller, commands);
        QVERIFY(welcome.findChild<QLabel*>(QStringLiteral("welcome-status")));
        QVERIFY(!welcome.findChild<QLabel*>(QStringLiteral("welcome-git-hint")));

        const QByteArray path = qgetenv("PATH");
        // PATH is pointed at the empty plain folder so git cannot be started; it is restored
        // before any check, so a failing check cannot leave PATH broken for later tests.
        qputenv("PATH", plain.path().toUtf8());
        AppController withoutGit;
        const bool opened = openAndWait(withoutGit, plain.path());
        qputenv("PATH", path);
        QVERIFY(!opened);
        QVERIFY(withoutGit.gitMissing());
        Welcome hinted(withoutGit, commands);
        QVERIFY(hinted.findChild<QLabel*>(QStringLiteral("welcome-git-hint")));

        // Opening a repository once git is back clears it.
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController again;
        // The same controller first fails on a real repository with git hidden, which sets
        // gitMissing, then opens it once PATH is back, which clears the flag.
        qputenv("PATH", plain.path().toUtf8());
        QVERIFY(!openAndWait(again, repo.path()));
        qputenv("PATH", path);
        QVERIFY(again.gitMissing());
        QVERIFY(openAndWait(again, repo.path()));
        QVERIFY(!again.gitMissing());
    }

#ifdef Q_OS_UNIX
    // A file and a branch named in Latin-1 bytes: the repository opens, the plain file stages,
    // and every operation on those two names is refused naming them; nothing changes.
    void namesThatAreNotUtf8AreRefusedByName() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("plain.txt"), "a\n", QStringLiteral("first"));
        // Without a reflog and packed: no file of that name is left in .git for QTemporaryDir.
        repo.gitBytes({QStringLiteral("-c"), QStringLiteral("core.logAllRefUpdates=false"),
                       QStringLiteral("update-ref"), QStringLiteral("--stdin")},
                      "create refs/heads/caf\xe9 " + repo.head().toLatin1() + '\n');
        // Packing with --prune moves the new ref into packed-refs and removes its loose file.
        repo.git({QStringLiteral("pack-refs"), QStringLiteral("--all"), QStringLiteral("--prune")});
        // The file is created with POSIX open on encoded bytes so its name keeps the byte as
        // written; it is left empty.
        const QByteArray file = QFile::encodeName(repo.path()) + "/caf\xe9.txt";
        const int fd = ::open(file.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // The guard is set up only after the file exists, and it unlinks the file when the test
        // returns, even through a failed check.
        const auto removeFile = qScopeGuard([&] { ::unlink(file.constData()); });
        // Changing plain.txt gives the snapshot two changes: the untracked Latin-1 file and the
        // modified plain file.
        repo.write(QStringLiteral("plain.txt"), "b\n");

        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        // The byte that is not UTF-8 is shown as the replacement character U+FFFD in displayed
        // names.
        const QString shownFile = QStringLiteral("caf\ufffd.txt");
        const QString shownBranch = QStringLiteral("caf\ufffd");
        std::optional<GitChange> latin1;
        std::optional<GitChange> plain;
        // Each change lands in one of the two slots according to nameNotUtf8; both must be filled
        // for the test to go on.
        for (const GitChange& change : controller.snapshot()->changes)
            (change.nameNotUtf8 ? latin1 : plain) = change;
        QVERIFY(latin1 && plain);
        QCOMPARE(latin1->path, shownFile);

        const QString before = repo.state();
        QWidget window;
        // Staging, diffing, checking out and deleting each set the refusal that names the shown
        // text and start no command, so the controller stays idle and the repository state does
        // not change.
        controller.toggleFileStage(*latin1, true);
        QCOMPARE(controller.statusMessage(), nonUtf8NameRefusal(shownFile));
        QVERIFY(controller.statusIsError());
        flows::openDiff(controller, &window, *latin1);
        QCOMPARE(controller.statusMessage(), nonUtf8NameRefusal(shownFile));
        flows::checkout(controller, shownBranch);
        QCOMPARE(controller.statusMessage(), nonUtf8NameRefusal(shownBranch));
        QVERIFY(!flows::confirmDeleteBranch(controller, &window, shownBranch));
        QCOMPARE(controller.statusMessage(), nonUtf8NameRefusal(shownBranch));
        QVERIFY(!controller.busy());
        QCOMPARE(repo.state(), before);

        // The plain file still stages normally, and the index then holds only plain.txt.
        controller.toggleFileStage(*plain, true);
        QVERIFY(waitIdle(controller));
        QCOMPARE(controller.statusMessage(), QStringLiteral("fileStaged"));
        QCOMPARE(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"),
                           QStringLiteral("--name-only")}),
                 QStringLiteral("plain.txt\n"));
    }
#endif

    // ---- Delete branch ------------------------------------------------------------------------

    void deleteBranchRecordsTheEventAndSavesIt() {
        RepoFixture repo;
        makeFeatureBranch(repo);
        // A fast-forward brings feature's commit into main, so feature is fully merged and git
        // will delete it.
        repo.git({QStringLiteral("merge"), QStringLiteral("--ff-only"), QStringLiteral("feature")});
        // feature's tip hash, which the recorded event has to carry.
        const QString head =
            repo.git({QStringLiteral("rev-parse"), QStringLiteral("feature")}).trimmed();
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        const qsizetype before = controller.deletedBranches().size();
        QWidget window;
        flows::confirmDeleteBranch(controller, &window, QStringLiteral("feature"));
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("delete-branch-dialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<LocalizedText*>(QStringLiteral("confirm-message"))->sourceText(),
                 QStringLiteral("Локальная ветка «feature» будет удалена. Git не удалит её, если "
                                "в ней есть неслитые коммиты."));
        // The confirm button has the initial focus in this dialog.
        QCOMPARE(dialog->initialFocusButton(), button(dialog, QStringLiteral("confirm-button")));
        QVERIFY(press(dialog, QStringLiteral("confirm-button"), controller));

        QCOMPARE(controller.statusMessage(), QStringLiteral("branchDeletedEventAddedToTheGraph"));
        QVERIFY(!controller.statusIsError());
        QVERIFY(!hasBranch(repo, QStringLiteral("feature")));
        // Exactly one event is appended, holding the repository path, branch, hash and an ISO time
        // within 120 seconds of now.
        QCOMPARE(controller.deletedBranches().size(), before + 1);
        const DeletedBranchEvent event = controller.deletedBranches().constLast();
        QCOMPARE(event.repository, controller.snapshot()->path);
        QCOMPARE(event.branch, QStringLiteral("feature"));
        QCOMPARE(event.hash, head);
        const QDateTime deletedAt = QDateTime::fromString(event.deletedAt, Qt::ISODate);
        QVERIFY(deletedAt.isValid());
        QVERIFY(qAbs(deletedAt.secsTo(QDateTime::currentDateTime())) < 120);

        // saveSettings returns a future; waiting on it makes sure the file is written before
        // SettingsFile::read loads it back.
        controller.saveSettings().waitForFinished();
        const std::optional<SettingsData> saved = SettingsFile::read();
        QVERIFY(saved);
        QVERIFY(saved->deletedBranches.contains(event));
    }

    void deleteBranchFailuresRecordNothing_data() {
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("gitSays");
        // No such branch: its head cannot be read, so nothing is deleted.
        QTest::newRow("missing branch")
            << QStringLiteral("ghost") << QStringLiteral("Needed a single revision");
        // Unmerged commits: git refuses to delete it.
        QTest::newRow("unmerged branch")
            << QStringLiteral("feature") << QStringLiteral("not fully merged");
    }

    // Both rows pass through the dialog, and press is still true because the command ran; git's
    // failure appears as an error status holding its text.
    void deleteBranchFailuresRecordNothing() {
        QFETCH(QString, branch);
        QFETCH(QString, gitSays);
        RepoFixture repo;
        makeFeatureBranch(repo);
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        const QList<DeletedBranchEvent> before = controller.deletedBranches();
        const QString state = repo.state();
        QWidget window;
        flows::confirmDeleteBranch(controller, &window, branch);
        QVERIFY(press(shownDialog(window, QStringLiteral("delete-branch-dialog")),
                      QStringLiteral("confirm-button"), controller));
        QVERIFY(controller.statusIsError());
        QVERIFY2(controller.statusMessage().contains(gitSays),
                 qPrintable(controller.statusMessage()));
        // A failed deletion records no event and changes no ref; feature is checked in both rows
        // and must still exist.
        QCOMPARE(controller.deletedBranches(), before);
        QCOMPARE(repo.state(), state);
        QVERIFY(hasBranch(repo, QStringLiteral("feature")));
        QVERIFY(!controller.busy());
    }

    // ---- Create tag ---------------------------------------------------------------------------

    void createTagAnnotatesWithTheDescriptionOrTheName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        // The name is given with spaces around it and must be trimmed. An empty or blank
        // description falls back to the tag name as the message, while a real description is
        // trimmed at both ends but keeps its inner blank line.
        QTest::newRow("empty description")
            << QStringLiteral(" v1.0.0 ") << QString() << QStringLiteral("v1.0.0");
        QTest::newRow("blank description")
            << QStringLiteral("v1.0.0") << QStringLiteral(" \n ") << QStringLiteral("v1.0.0");
        QTest::newRow("description")
            << QStringLiteral("v2") << QStringLiteral("\n  Faster start\n\nFixes  ")
            << QStringLiteral("Faster start\n\nFixes");
    }

    void createTagAnnotatesWithTheDescriptionOrTheName() {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, message);
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        flows::showCreateTagDialog(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("create-tag-dialog"));
        QVERIFY(dialog);
        // The content has a fixed width of 420, and the note names the current branch.
        QCOMPARE(dialog->content()->width(), 420);
        QCOMPARE(dialog->findChild<LocalizedText*>(QStringLiteral("tag-note"))->sourceText(),
                 QStringLiteral("Тег будет создан на текущем коммите (main)."));
        dialog->findChild<QLineEdit*>(QStringLiteral("tag-name"))->setText(name);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("tag-description"))
            ->setPlainText(description);
        QVERIFY(press(dialog, QStringLiteral("dialog-button-createTag"), controller));

        // The status and git's checks use the trimmed name, since that is the tag actually
        // created.
        const QString tag = name.trimmed();
        QCOMPARE(controller.statusMessage(),
                 QStringLiteral("Тег ") + tag + QStringLiteral(" создан"));
        QVERIFY(!controller.statusIsError());
        // cat-file reports "tag" only for an annotated tag object; a lightweight tag would report
        // the commit type.
        QCOMPARE(repo.git({QStringLiteral("cat-file"), QStringLiteral("-t"), tag}).trimmed(),
                 QStringLiteral("tag"));
        // --format=%(contents) prints the tag message, which is compared after trimming git's
        // trailing newline.
        QCOMPARE(repo.git({QStringLiteral("tag"), QStringLiteral("-l"),
                           QStringLiteral("--format=%(contents)"), tag})
                     .trimmed(),
                 message);
    }

    void createTagWithoutANameKeepsTheDialogOpen() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        window.show();
        flows::showCreateTagDialog(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("create-tag-dialog"));
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("tag-name"));
        // A name of spaces is refused even though a description is given.
        field->setText(QStringLiteral("  "));
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("tag-description"))
            ->setPlainText(QStringLiteral("notes"));
        // Enter in the name field runs the dialog's own submit.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        auto* error = dialog->findChild<LocalizedText*>(QStringLiteral("tag-name-error"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->sourceText(), QStringLiteral("enterAVersionForExampleV100"));
        QVERIFY(!controller.busy());
        // No tag exists after the refused submit, nor after Escape closes the dialog.
        QVERIFY(repo.git({QStringLiteral("tag")}).trimmed().isEmpty());
        // Escape is a cancel.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!shownDialog(window, QStringLiteral("create-tag-dialog")));
        QVERIFY(repo.git({QStringLiteral("tag")}).trimmed().isEmpty());
    }

    // ---- Publish tag --------------------------------------------------------------------------

    void publishTagNeedsATagAndARemote() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        // Without any tag the flow refuses at once with an error, before asking about remotes.
        QVERIFY(!flows::showPublishTagDialog(controller, &window));
        QCOMPARE(controller.statusMessage(), QStringLiteral("createAVersionTagFirst"));
        QVERIFY(controller.statusIsError());

        // The tag is made outside the app, so the snapshot is refreshed and retried until it lists
        // the tag; the flow then refuses because no remote is configured.
        repo.git({QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("v1"),
                  QStringLiteral("-m"), QStringLiteral("v1")});
        controller.refresh();
        QVERIFY(waitIdle(controller));
        QTRY_COMPARE(controller.snapshot()->tags.size(), 1);
        QVERIFY(!flows::showPublishTagDialog(controller, &window));
        QCOMPARE(controller.statusMessage(), QStringLiteral("noRemoteIsConfiguredForPushingTags"));
        QVERIFY(controller.statusIsError());
        QVERIFY(!shownDialog(window, QStringLiteral("publish-tag-dialog")));
    }

    void publishTagPreselectsOriginAndPushesTheChosenTag() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        // Two annotated tags on two different commits give the combo a real choice.
        repo.git({QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("v1.0.0"),
                  QStringLiteral("-m"), QStringLiteral("one")});
        repo.commitFile(QStringLiteral("a.txt"), "b\n", QStringLiteral("second"));
        repo.git({QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("v1.1.0"),
                  QStringLiteral("-m"), QStringLiteral("two")});
        BareRemote backup;
        BareRemote origin;
        // backup is added before origin and is checked to come first in remoteNames, so choosing
        // origin below cannot come from simply taking the first remote.
        repo.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("backup"),
                  backup.path()});
        repo.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                  origin.path()});
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QCOMPARE(controller.snapshot()->remoteNames.constFirst(), QStringLiteral("backup"));

        QWidget window;
        flows::showPublishTagDialog(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("publish-tag-dialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->content()->width(), 380);
        auto* tags = dialog->findChild<QComboBox*>(QStringLiteral("publish-tag"));
        auto* remotes = dialog->findChild<QComboBox*>(QStringLiteral("publish-remote"));
        // The tag combo starts on the snapshot's first tag, and the remote combo on origin.
        QCOMPARE(tags->currentText(), controller.snapshot()->tags.constFirst().name);
        QCOMPARE(remotes->currentText(), QStringLiteral("origin"));
        tags->setCurrentText(QStringLiteral("v1.0.0"));
        QCOMPARE(tags->currentText(), QStringLiteral("v1.0.0"));
        // Pushing sends only the chosen tag, and only to origin.
        QVERIFY(press(dialog, QStringLiteral("dialog-button-push"), controller));

        QCOMPARE(controller.statusMessage(), QStringLiteral("Тег v1.0.0 отправлен в origin"));
        QVERIFY(!controller.statusIsError());
        QCOMPARE(origin.dir.git({QStringLiteral("tag")}).trimmed(), QStringLiteral("v1.0.0"));
        QVERIFY(backup.dir.git({QStringLiteral("tag")}).trimmed().isEmpty());
        // Only the tag went over, not the branch.
        QVERIFY(origin.dir.git({QStringLiteral("branch")}).trimmed().isEmpty());
    }

    // ---- Cancelling ---------------------------------------------------------------------------

    // Every dialog closed without confirming leaves the repository and the status line alone.
    void cancellingChangesNothing_data() {
        // Each row names the flow to start, the dialog's object name and the button that cancels
        // it; an empty button means Escape is pressed instead.
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("cancelButton");
        const QString cancel = QStringLiteral("dialog-button-cancel");
        QTest::newRow("merge") << QStringLiteral("merge") << QStringLiteral("merge-dialog")
                               << cancel;
        QTest::newRow("merge, escape")
            << QStringLiteral("merge") << QStringLiteral("merge-dialog") << QString();
        QTest::newRow("new branch")
            << QStringLiteral("branch") << QStringLiteral("new-branch-dialog") << cancel;
        QTest::newRow("delete branch")
            << QStringLiteral("delete") << QStringLiteral("delete-branch-dialog") << cancel;
        QTest::newRow("create tag")
            << QStringLiteral("tag") << QStringLiteral("create-tag-dialog") << cancel;
        QTest::newRow("publish tag")
            << QStringLiteral("publish") << QStringLiteral("publish-tag-dialog") << cancel;
        QTest::newRow("publish tag, escape")
            << QStringLiteral("publish") << QStringLiteral("publish-tag-dialog") << QString();
        // In the abort-merge dialog the cancelling answer is "keep as is", not a cancel button.
        QTest::newRow("abort merge")
            << QStringLiteral("abortMerge") << QStringLiteral("abort-merge-dialog")
            << QStringLiteral("dialog-button-keepAsIs");
        QTest::newRow("abort revert")
            << QStringLiteral("abortRevert") << QStringLiteral("confirm-dialog") << cancel;
        QTest::newRow("rollback") << QStringLiteral("rollback") << QStringLiteral("rollback-dialog")
                                  << cancel;
        QTest::newRow("revert") << QStringLiteral("revert") << QStringLiteral("revert-dialog")
                                << cancel;
    }

    void cancellingChangesNothing() {
        QFETCH(QString, flow);
        QFETCH(QString, dialogName);
        QFETCH(QString, cancelButton);
        RepoFixture repo;
        // Aborting a merge needs a conflicted merge in progress; every other flow uses main with a
        // feature branch ahead.
        if (flow == QStringLiteral("abortMerge")) {
            repo.commitFile(QStringLiteral("base.txt"), "base\n", QStringLiteral("base"));
            repo.makeConflict();
        } else {
            makeFeatureBranch(repo);
        }
        // A tag and a remote are added in every row, so the publish-tag dialog has what it needs
        // to open.
        repo.git({QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("v1"),
                  QStringLiteral("-m"), QStringLiteral("v1")});
        BareRemote remote;
        repo.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                  remote.path()});
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        // Confirms the setup: only the abort-merge row has a merge in progress.
        QCOMPARE(controller.snapshot()->mergeInProgress, flow == QStringLiteral("abortMerge"));
        // A known status that must survive the cancel unchanged.
        controller.showStatus(QStringLiteral("ready"), false);
        const QString state = repo.state();
        const auto deleted = controller.deletedBranches();

        QWidget window;
        window.show();
        if (flow == QStringLiteral("merge"))
            flows::showMergeDialog(controller, &window);
        else if (flow == QStringLiteral("branch"))
            flows::showBranchDialog(controller, &window);
        else if (flow == QStringLiteral("delete"))
            flows::confirmDeleteBranch(controller, &window, QStringLiteral("feature"));
        else if (flow == QStringLiteral("tag"))
            flows::showCreateTagDialog(controller, &window);
        else if (flow == QStringLiteral("publish"))
            flows::showPublishTagDialog(controller, &window);
        else if (flow == QStringLiteral("abortMerge"))
            flows::confirmAbortMerge(controller, &window);
        else if (flow == QStringLiteral("abortRevert"))
            flows::confirmAbortRevert(controller, &window);
        else if (flow == QStringLiteral("rollback"))
            flows::confirmRollback(controller, &window,
                                   controller.snapshot()->recentCommits.constLast());
        else
            flows::confirmRevert(controller, &window,
                                 controller.snapshot()->recentCommits.constFirst());
        // Retried because some dialogs, such as revert, open only after loading their data.
        QTRY_VERIFY(shownDialog(window, dialogName));
        KeyboardDialog* dialog = shownDialog(window, dialogName);
        QVERIFY(dialog);
        if (flow == QStringLiteral("branch"))
            dialog->findChild<QLineEdit*>()->setText(QStringLiteral("typed"));
        if (cancelButton.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            button(dialog, cancelButton)->click();
        QVERIFY(!shownDialog(window, dialogName));
        // A short wait lets any wrongly queued command start before busy and the status are
        // checked.
        QTest::qWait(50);
        QVERIFY(!controller.busy());
        QCOMPARE(controller.statusMessage(), QStringLiteral("ready"));
        QCOMPARE(controller.deletedBranches(), deleted);
        QCOMPARE(repo.state(), state);
    }

    // ---- Abort merge and revert ---------------------------------------------------------------

    void abortMergeEndsTheMerge() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("base.txt"), "base\n", QStringLiteral("base"));
        // makeConflict leaves a merge stopped on a conflict, which the snapshot reports.
        repo.makeConflict();
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QVERIFY(controller.snapshot()->mergeInProgress);
        QWidget window;
        flows::confirmAbortMerge(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("abort-merge-dialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<LocalizedText*>(QStringLiteral("confirm-message"))->sourceText(),
                 QStringLiteral("gitWillAbortTheUnfinishedMergeSaveAny"));
        QCOMPARE(dialog->initialFocusButton(), button(dialog, QStringLiteral("confirm-button")));
        QVERIFY(press(dialog, QStringLiteral("confirm-button"), controller));
        QCOMPARE(controller.statusMessage(), QStringLiteral("mergeAborted"));
        QVERIFY(!controller.statusIsError());
        QVERIFY(!controller.snapshot()->mergeInProgress);
        // An aborted merge leaves no MERGE_HEAD in .git.
        QVERIFY(!QFile::exists(QDir(repo.path()).filePath(QStringLiteral(".git/MERGE_HEAD"))));
    }

    void abortRevertEndsTheRevert() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("one"));
        repo.commitFile(QStringLiteral("a.txt"), "two\n", QStringLiteral("two"));
        repo.commitFile(QStringLiteral("a.txt"), "three\n", QStringLiteral("three"));
        const QString head = repo.head();
        // Reverting the middle commit clashes with the third commit's change to the same line, so
        // git stops with the revert in progress, as the snapshot check confirms.
        repo.git(
            {QStringLiteral("revert"), QStringLiteral("--no-edit"), head + QStringLiteral("~1")});
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QVERIFY(controller.snapshot()->revertInProgress);
        QWidget window;
        flows::confirmAbortRevert(controller, &window);
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("confirm-dialog"));
        QVERIFY(dialog);
        QVERIFY(press(dialog, QStringLiteral("confirm-button"), controller));
        QCOMPARE(controller.statusMessage(), QStringLiteral("done"));
        QVERIFY(!controller.snapshot()->revertInProgress);
        // Aborting leaves HEAD on the third commit and the file with its content.
        QCOMPARE(repo.head(), head);
        QCOMPARE(repo.read(QStringLiteral("a.txt")), QByteArray("three\n"));
    }

    // ---- Rollback and revert ------------------------------------------------------------------

    void rollbackMovesTheBranchAndClosesTheAskingDialog() {
        RepoFixture repo;
        const QString first =
            repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("one"));
        repo.commitFile(QStringLiteral("a.txt"), "two\n", QStringLiteral("two"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        // A modal dialog that owns the view used as the flow's parent, so the rollback dialog
        // opens inside it.
        auto* asking = new QDialog(&window);
        auto* view = new QWidget(asking);
        asking->open();
        GitCommit commit;
        commit.hash = first;
        commit.subject = QStringLiteral("one");
        // Only the hash and subject are filled in; the message uses the first seven characters of
        // the hash.
        flows::confirmRollback(controller, view, commit);
        KeyboardDialog* dialog = shownDialog(*asking, QStringLiteral("rollback-dialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<LocalizedText*>(QStringLiteral("confirm-message"))->sourceText(),
                 QStringLiteral("Ветка «main» будет перемещена к коммиту ") + first.left(7) +
                     QStringLiteral(" — one.\n\nВсе более новые коммиты исчезнут из истории этой "
                                    "локальной ветки. Удалённая ветка не изменится. Продолжить?"));
        QVERIFY(press(dialog, QStringLiteral("confirm-button"), controller));
        // Confirming the rollback also closes the dialog that asked for it.
        QVERIFY(!asking->isVisible());
        QCOMPARE(controller.statusMessage(),
                 QStringLiteral("currentBranchMovedToTheSelectedCommit"));
        QCOMPARE(repo.head(), first);
    }

    void revertOfAnOrdinaryCommit() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("one"));
        const QString second =
            repo.commitFile(QStringLiteral("b.txt"), "two\n", QStringLiteral("add b"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        GitCommit commit;
        // Only a seven-character hash is given, yet the label shows the full subject, so the flow
        // reads the commit itself.
        commit.hash = second.left(7);
        flows::confirmRevert(controller, &window, commit);
        QTRY_VERIFY(shownDialog(window, QStringLiteral("revert-dialog")));
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("revert-dialog"));
        QCOMPARE(dialog->content()->width(), 560);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("revert-commit"))->text(),
                 second.left(7) + QStringLiteral(" · add b"));
        // A commit with a single parent gets no parent choice.
        QVERIFY(!dialog->findChild<QComboBox*>(QStringLiteral("revert-parent")));
        QVERIFY(press(dialog, QStringLiteral("confirm-button"), controller));
        QCOMPARE(controller.statusMessage(), QStringLiteral("done"));
        QVERIFY(!controller.statusIsError());
        // The revert deletes the file the commit added and makes a new commit whose parent is the
        // reverted one.
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral("b.txt"))));
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD~1")}).trimmed(),
                 second);
    }

    void revertOfAMergeNeedsItsParent() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("base.txt"), "base\n", QStringLiteral("base"));
        repo.git({QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("feature")});
        const QString theirs =
            repo.commitFile(QStringLiteral("feature.txt"), "f\n", QStringLiteral("feature"));
        repo.git({QStringLiteral("switch"), QStringLiteral("main")});
        const QString ours =
            repo.commitFile(QStringLiteral("main.txt"), "m\n", QStringLiteral("main"));
        repo.git({QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("-m"),
                  QStringLiteral("merge feature"), QStringLiteral("feature")});
        const QString merge = repo.head();
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        QList<QPair<QString, int>> shown;
        GitCommit commit;
        commit.hash = merge;
        // The callback records each view-changes request as the commit hash and the chosen index.
        flows::confirmRevert(controller, &window, commit, [&](const QString& hash, int index) {
            shown.append({hash, index});
        });
        QTRY_VERIFY(shownDialog(window, QStringLiteral("revert-dialog")));
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("revert-dialog"));
        auto* parents = dialog->findChild<QComboBox*>(QStringLiteral("revert-parent"));
        QVERIFY(parents);
        QCOMPARE(parents->count(), 2);
        // Parents are listed in order as number, dot and hash: first main's commit, then
        // feature's.
        QCOMPARE(parents->itemText(0), QStringLiteral("1 · ") + ours);
        QCOMPARE(parents->itemText(1), QStringLiteral("2 · ") + theirs);
        // No parent is chosen at first, so view-changes and revert stay disabled and Return does
        // nothing.
        QCOMPARE(parents->currentIndex(), -1);
        auto* viewChanges = dialog->findChild<QPushButton*>(QStringLiteral("revert-view-changes"));
        QVERIFY(!viewChanges->isEnabled());
        QVERIFY(!button(dialog, QStringLiteral("confirm-button"))->isEnabled());
        QTest::keyClick(dialog, Qt::Key_Return); // the disabled revert is not pressed
        QVERIFY(dialog->isVisible());

        // Index 1 is parent number 2; the callback gets the combo index 1, not the parent number.
        parents->setCurrentIndex(1);
        QVERIFY(viewChanges->isEnabled());
        viewChanges->click();
        QCOMPARE(shown, (QList<QPair<QString, int>>{{merge, 1}}));
        QVERIFY(press(dialog, QStringLiteral("confirm-button"), controller));
        QCOMPARE(controller.statusMessage(), QStringLiteral("done"));
        // Mainline 2 keeps the feature side: what main brought in is undone.
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral("main.txt"))));
        QVERIFY(QFile::exists(repo.filePath(QStringLiteral("feature.txt"))));
        // The revert commit sits directly on top of the merge.
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD~1")}).trimmed(),
                 merge);
    }

    void revertOfAnUnreadableCommitShowsTheError() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("one"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        const QString state = repo.state();
        QWidget window;
        GitCommit commit;
        // The revert flow fails on this hash: the status turns to an error before any dialog
        // opens.
        commit.hash = QStringLiteral("deadbeefdeadbeef");
        flows::confirmRevert(controller, &window, commit);
        QTRY_VERIFY(controller.statusIsError());
        QVERIFY(!controller.statusMessage().isEmpty());
        // The message must not be a raw exception text.
        QVERIFY(!controller.statusMessage().startsWith(QStringLiteral("Exception: ")));
        // A short wait makes sure no dialog opens late.
        QTest::qWait(50);
        QVERIFY(!shownDialog(window, QStringLiteral("revert-dialog")));
        QCOMPARE(repo.state(), state);
    }

    // ---- Push ---------------------------------------------------------------------------------

    void nonFastForwardErrors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("nonFastForward");
        // Rows that must count as non-fast-forward: git's rejection line, upper case, "non
        // fast-forward" with a space, "rejected" together with "fast-forward", and Russian text
        // with "быстрее".
        QTest::newRow("git's rejection")
            << QStringLiteral(" ! [rejected]        main -> main (non-fast-forward)\nerror: failed "
                              "to push some refs")
            << true;
        QTest::newRow("upper case")
            << QStringLiteral("Updates were rejected: NON-FAST-FORWARD") << true;
        QTest::newRow("spaced") << QStringLiteral("non fast-forward update refused") << true;
        QTest::newRow("rejected, fast-forward")
            << QStringLiteral("Updates were Rejected because the tip is behind; not a "
                              "Fast-Forward")
            << true;
        QTest::newRow("russian") << QStringLiteral(
                                        "Не удалось отправить: сначала получите изменения быстрее")
                                 << true;
        // Rows that must not count: a hook refusal, git's "fetch first", "fast-forward" without a
        // rejection, Russian text without "быстрее", and empty text.
        QTest::newRow("rejected by a hook")
            << QStringLiteral(" ! [remote rejected] main -> main (pre-receive hook declined)")
            << false;
        QTest::newRow("fetch first")
            << QStringLiteral(" ! [rejected]        main -> main (fetch first)") << false;
        QTest::newRow("fast-forward alone")
            << QStringLiteral("not possible to fast-forward") << false;
        QTest::newRow("russian without быстрее")
            << QStringLiteral("не удалось отправить некоторые ссылки") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void nonFastForwardErrors() {
        QFETCH(QString, text);
        QFETCH(bool, nonFastForward);
        // Called directly on the text, with no repository involved.
        QCOMPARE(flows::isNonFastForwardError(text), nonFastForward);
    }

    void rejectedPushOffersTheForcedPush_data() {
        QTest::addColumn<bool>("confirm");
        // true presses the confirm button, false keeps the remote as it is.
        QTest::newRow("replace") << true;
        QTest::newRow("keep") << false;
    }

    // After a rollback, the forced push is offered, naming the commit it would remove, with
    // keeping the remote as it is as the answer that has the focus.
    void rejectedPushOffersTheForcedPush() {
        QFETCH(bool, confirm);
        RolledBack repos;
        AppController controller;
        QVERIFY(openAndWait(controller, repos.local.path()));
        QWidget window;
        // The push is rejected because main was rolled back behind the remote, and the status must
        // read as a non-fast-forward error.
        flows::push(controller, &window);
        QVERIFY(waitIdle(controller));
        QVERIFY(controller.statusIsError());
        QVERIFY2(flows::isNonFastForwardError(controller.statusMessage()),
                 qPrintable(controller.statusMessage()));
        // The force-push offer appears only after the failed push, so it is retried.
        QTRY_VERIFY(shownDialog(window, QStringLiteral("force-push-dialog")));
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("force-push-dialog"));
        // The message lists each commit the forced push would drop as a short hash and subject;
        // here that is the second commit, with its subject kept exactly as written.
        const QString message =
            QStringLiteral("Локальная ветка «main» переписана (например, откатом), а в удалённой "
                           "ветке остались коммиты, которых нет локально. Принудительная отправка "
                           "удалит с remote эти коммиты:\n\n") +
            repos.remoteHeadBefore.left(7) +
            QStringLiteral("  second <b>\n\nОперация использует --force-with-lease и "
                           "--force-if-includes и будет отклонена, если remote изменился после "
                           "последнего получения данных. Заменить историю remote?");
        QCOMPARE(dialog->findChild<LocalizedText*>(QStringLiteral("confirm-message"))->sourceText(),
                 message);
        // The same message through localize with these two flags must give the English text.
        QCOMPARE(localize(message, true, false),
                 QStringLiteral("The local branch “main” was rewritten (for example, by a "
                                "rollback), and the remote branch still has commits that are not "
                                "present locally. A forced push removes these commits from the "
                                "remote:\n\n") +
                     repos.remoteHeadBefore.left(7) +
                     QStringLiteral("  second <b>\n\nThe operation uses --force-with-lease and "
                                    "--force-if-includes and is refused if the remote changed "
                                    "since the last fetch. Replace the remote history?"));
        QCOMPARE(dialog->initialFocusButton(),
                 button(dialog, QStringLiteral("dialog-button-keepAsIs")));
        // Keeping starts no command: the error status stays and the remote does not move.
        if (!confirm) {
            const QString error = controller.statusMessage();
            button(dialog, QStringLiteral("dialog-button-keepAsIs"))->click();
            QTest::qWait(50);
            QVERIFY(!controller.busy());
            QCOMPARE(controller.statusMessage(), error);
            QCOMPARE(repos.remote.rev(QStringLiteral("main")), repos.remoteHeadBefore);
            return;
        }
        QVERIFY(press(dialog, QStringLiteral("confirm-button"), controller));
        QCOMPARE(controller.statusMessage(), QStringLiteral("rollbackPushedToTheRemoteBranch"));
        QVERIFY(!controller.statusIsError());
        // After the forced push the remote branch points at the rolled-back local head.
        QCOMPARE(repos.remote.rev(QStringLiteral("main")), repos.local.head());
    }

    // The remote has a commit the branch never had: no forced push is offered, only pulling.
    void rejectedPushOfNewRemoteWorkSaysPullFirst() {
        Diverged repos;
        AppController controller;
        QVERIFY(openAndWait(controller, repos.local.path()));
        QWidget window;
        flows::push(controller, &window);
        QVERIFY(waitIdle(controller));
        // Retried because the final status may arrive after the controller goes idle.
        QTRY_COMPARE(controller.statusMessage(), QStringLiteral("pullBeforePushing"));
        QVERIFY(controller.statusIsError());
        QVERIFY(!shownDialog(window, QStringLiteral("force-push-dialog")));
        // The remote keeps the commit it had before.
        QCOMPARE(repos.remote.rev(QStringLiteral("main")), repos.remoteHeadBefore);
    }

    void rejectionWithoutFastForwardOffersNothing() {
        RepoFixture local;
        local.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        BareRemote remote;
        // The hook prints to stderr and exits with 1, so the remote refuses every push for a
        // reason other than fast-forwarding.
        const QString hook = QDir(remote.path()).filePath(QStringLiteral("hooks/pre-receive"));
        QDir().mkpath(QFileInfo(hook).path());
        QFile file(hook);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho 'pushes are closed' >&2\nexit 1\n");
        file.close();
        // git runs the hook only when it is executable.
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        local.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                   remote.path()});

        AppController controller;
        QVERIFY(openAndWait(controller, local.path()));
        QWidget window;
        flows::push(controller, &window);
        QVERIFY(waitIdle(controller));
        QVERIFY(controller.statusIsError());
        QVERIFY2(controller.statusMessage().contains(QStringLiteral("rejected")),
                 qPrintable(controller.statusMessage()));
        // A short wait makes sure no force-push offer opens late.
        QTest::qWait(50);
        QVERIFY(!shownDialog(window, QStringLiteral("force-push-dialog")));
    }

    // The remote is added without an upstream, and the push still moves the remote's main to the
    // local head with no offer shown.
    void pushSucceeds() {
        RepoFixture local;
        local.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        BareRemote remote;
        local.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                   remote.path()});
        AppController controller;
        QVERIFY(openAndWait(controller, local.path()));
        QWidget window;
        flows::push(controller, &window);
        QVERIFY(waitIdle(controller));
        QCOMPARE(controller.statusMessage(), QStringLiteral("changesPushed"));
        QCOMPARE(remote.rev(QStringLiteral("main")), local.head());
        QVERIFY(!shownDialog(window, QStringLiteral("force-push-dialog")));
    }

    // ---- The main window binds the commands ---------------------------------------------------

    void dashboardDeleteButtonOpensTheConfirmation() {
        RepoFixture repo;
        makeFeatureBranch(repo);
        // Unlike the dashboard test, initializeApp is called before the window is built.
        auto* controller = new AppController;
        controller->initializeApp();
        MainWindow window(controller);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return controller->startupReady() && !controller->busy(); },
                                30000));
        QVERIFY(openAndWait(*controller, repo.path()));
        window.renderNow();
        settle();
        QVERIFY(clickBranch(window, QStringLiteral("feature"), true));
        KeyboardDialog* dialog = shownDialog(window, QStringLiteral("delete-branch-dialog"));
        QVERIFY(dialog);
        // The dialog is rejected, and the branch must still exist afterwards.
        dialog->reject();
        QVERIFY(hasBranch(repo, QStringLiteral("feature")));
    }
};

QTEST_MAIN(FlowsTest)
#include "tst_ui_flows.moc"
