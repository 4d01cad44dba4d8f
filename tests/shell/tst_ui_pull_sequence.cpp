// Pull through its dialog, merging a remote-tracking branch, and a stopped rebase or cherry-pick
// on the dashboard: driven as a user drives them, against real repositories with a bare remote,
// each result checked with git.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "shell/flows/CommandFlows.h"
#include "shell/flows/CommandTable.h"
#include "shell/flows/PullFlows.h"
#include "shell/flows/SequenceFlows.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/conflicts/ConflictResolverDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;

namespace {

// A clone of a bare "origin" whose main has one commit of its own while the upstream got another
// (b.txt), fetched already.
struct Diverged {
    // The bare repository plays origin, repo is the clone under test, and other is a second clone
    // used only to push commits to the upstream.
    RepoFixture bare{false};
    RepoFixture repo{false};
    RepoFixture other{false};
    // Hashes returned by commitFile: ours is repo's own commit, theirs is the upstream's. Tests
    // compare HEAD's parents against them to tell a rebase from a merge.
    QString ours, theirs;

    // The order matters. repo pushes its base with -u before other clones, so both share that
    // base. other then pushes b.txt, and repo commits c.txt and only fetches. That leaves main one
    // commit ahead of origin/main and one behind, with b.txt not yet in the work tree.
    Diverged() {
        bare.git({"init", "-q", "--bare", "--initial-branch=main"});
        repo.git({"init", "-q", "--initial-branch=main"});
        repo.commitFile("a.txt", "a\n", "base");
        repo.git({"remote", "add", "origin", bare.path()});
        // -u makes origin/main the upstream of main; without it the pull dialog has nothing to
        // pull from, as pullDialogWithoutUpstream shows.
        repo.git({"push", "-q", "-u", "origin", "main"});
        // Clones into the fixture's own directory, so other shares history with repo from the base
        // commit on.
        other.git({"clone", "-q", bare.path(), "."});
        theirs = other.commitFile("b.txt", "b\n", "theirs");
        other.git({"push", "-q", "origin", "main"});
        ours = repo.commitFile("c.txt", "c\n", "ours");
        repo.git({"fetch", "-q"});
    }

    // rev-list --parents prints HEAD's hash followed by its parents, and mid(1) drops HEAD itself.
    // For example "H P1 P2" gives [P1, P2] for a merge commit, while a rebased commit gives a
    // single parent.
    QStringList parents() {
        return repo.git({"rev-list", "--parents", "-n", "1", "HEAD"}).trimmed().split(' ').mid(1);
    }
};

// The pull dialog the pull command opens on `window`, once the configuration is read.
KeyboardDialog* openPullDialog(AppController& controller, QWidget& window) {
    // The dialog appears only after the configuration is read, so it is polled for rather than
    // taken from this call.
    flows::showPullDialog(controller, &window);
    KeyboardDialog* dialog = nullptr;
    (void)QTest::qWaitFor([&] {
        dialog = shown<KeyboardDialog>(window, QStringLiteral("pull-dialog"));
        return dialog != nullptr;
    });
    return dialog;
}

} // namespace

class PullSequenceTest : public QObject {
    Q_OBJECT

private slots:
    // Each slot builds its own repositories; this only isolates the environment once for all of
    // them.
    void initTestCase() {
        isolateUiEnvironment();
        // Any git command that would open an editor gets one that exits at once with failure, so
        // no test can hang waiting on an editor.
        qputenv("GIT_EDITOR", "false");
    }

    // The configured method is chosen at first; the other one can be taken instead.
    void pullDialogOffersBothMethods_data() {
        // Only "true" appears as a configured value, so a non-empty value means rebase is the
        // configured default.
        QTest::addColumn<QString>("pullRebase"); // empty: not configured
        QTest::addColumn<bool>("chooseOther");
        QTest::addColumn<bool>("rebased");
        // The four rows cover both defaults, each kept and each switched; rebased is the outcome
        // expected after the choice.
        QTest::newRow("nothing configured: merge") << QString() << false << false;
        QTest::newRow("pull.rebase=true: rebase") << "true" << false << true;
        QTest::newRow("pull.rebase=true, merge chosen") << "true" << true << false;
        QTest::newRow("nothing configured, rebase chosen") << QString() << true << true;
    }
    void pullDialogOffersBothMethods() {
        QFETCH(QString, pullRebase);
        QFETCH(bool, chooseOther);
        QFETCH(bool, rebased);
        Diverged scene;
        if (!pullRebase.isEmpty())
            scene.repo.git({"config", "pull.rebase", pullRebase});
        AppController controller;
        QVERIFY(openAndWait(controller, scene.repo.path()));
        QWidget window;
        window.show();
        KeyboardDialog* dialog = openPullDialog(controller, window);
        QVERIFY(dialog);

        auto* rebase = dialog->findChild<QRadioButton*>(QStringLiteral("pull-rebase"));
        auto* merge = dialog->findChild<QRadioButton*>(QStringLiteral("pull-merge"));
        QVERIFY(rebase && merge);
        // Derived from the data alone: with pull.rebase=true rebase must start checked, otherwise
        // merge.
        const bool configuredRebase = !pullRebase.isEmpty();
        QCOMPARE(rebase->isChecked(), configuredRebase);
        QCOMPARE(merge->isChecked(), !configuredRebase);
        // The default says so in its own text, which is its accessible name too.
        const QString mark = localize(QStringLiteral("pullDefaultOption"), dialog->locale());
        QCOMPARE(rebase->text().endsWith(mark), configuredRebase);
        QCOMPARE(merge->text().endsWith(mark), !configuredRebase);
        // The tree is clean, so the local-changes warning must not exist at all, not merely be
        // hidden.
        QVERIFY(!dialog->findChild<QWidget*>(QStringLiteral("pull-local-changes")));
        auto* counts = dialog->findChild<QLabel*>(QStringLiteral("pull-counts"));
        // One commit ahead and one behind, checked loosely: the counts text only has to contain a
        // 1.
        QVERIFY(counts && counts->text().contains(u'1'));
        // The Pull button takes the first focus, so Enter pulls with whatever method is checked.
        QCOMPARE(dialog->initialFocusButton(),
                 dialog->findChild<QPushButton*>(QStringLiteral("pull-button")));

        if (chooseOther)
            (configuredRebase ? merge : rebase)->click();
        dialog->findChild<QPushButton*>(QStringLiteral("pull-button"))->click();
        QVERIFY(waitIdle(controller));
        QVERIFY2(!controller.statusIsError(), qPrintable(controller.statusMessage()));
        // The status holds the untranslated key, which is why it is compared to "branchUpdated"
        // directly.
        QCOMPARE(controller.statusMessage(), QStringLiteral("branchUpdated"));
        QCOMPARE(scene.repo.read("b.txt"), QByteArray("b\n"));
        // A rebase replays ours on top of theirs, so HEAD's only parent is theirs; a merge commit
        // has ours first and theirs second.
        if (rebased) {
            QCOMPARE(scene.parents(), QStringList{scene.theirs});
        } else {
            QCOMPARE(scene.parents(), (QStringList{scene.ours, scene.theirs}));
        }
        // Rebased: only the replayed commit is ahead. Merged: ours plus the merge commit makes 2.
        // Either way nothing is left behind.
        QCOMPARE(controller.snapshot()->ahead, rebased ? 1 : 2);
        QCOMPARE(controller.snapshot()->behind, 0);
    }

    // Local changes: the dialog warns; pulling without autostash is refused and changes nothing,
    // with it the changes come back on top.
    void pullDialogLocalChanges() {
        Diverged scene;
        // An uncommitted edit to a tracked file, which is what makes the dialog warn.
        scene.repo.write("a.txt", "edited\n");
        AppController controller;
        QVERIFY(openAndWait(controller, scene.repo.path()));
        QWidget window;
        window.show();

        KeyboardDialog* dialog = openPullDialog(controller, window);
        QVERIFY(dialog);
        auto* warning = dialog->findChild<QLabel*>(QStringLiteral("pull-local-changes"));
        QVERIFY(warning && !warning->isHidden());
        auto* autostash = dialog->findChild<QCheckBox*>(QStringLiteral("pull-autostash"));
        QVERIFY(autostash && !autostash->isChecked());
        // The whole repository state is recorded so the refused pull can be shown to have changed
        // nothing.
        const QString before = scene.repo.state();
        dialog->findChild<QPushButton*>(QStringLiteral("pull-button"))->click();
        QVERIFY(waitIdle(controller));
        QVERIFY(controller.statusIsError());
        QCOMPARE(controller.statusMessage(), engineText(textKey::pullNeedsCleanTree));
        QCOMPARE(scene.repo.state(), before);

        // A fresh dialog is opened for the second attempt; the autostash box starts unchecked
        // again, so one click checks it.
        dialog = openPullDialog(controller, window);
        QVERIFY(dialog);
        dialog->findChild<QCheckBox*>(QStringLiteral("pull-autostash"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("pull-button"))->click();
        QVERIFY(waitIdle(controller));
        QVERIFY2(!controller.statusIsError(), qPrintable(controller.statusMessage()));
        // The edit is back on top of the pulled b.txt, and an empty stash list shows that the
        // autostash entry was popped, not left behind.
        QCOMPARE(scene.repo.read("a.txt"), QByteArray("edited\n"));
        QCOMPARE(scene.repo.read("b.txt"), QByteArray("b\n"));
        QVERIFY(scene.repo.git({"stash", "list"}).isEmpty());
    }

    // A branch without upstream: the dialog says so and cannot pull.
    void pullDialogWithoutUpstream() {
        // A repository with no remote, so main has no upstream.
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "base");
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        window.show();
        KeyboardDialog* dialog = openPullDialog(controller, window);
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("pull-no-upstream")));
        // Besides being disabled, the Pull button must not take the first focus, so Enter cannot
        // land on it.
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("pull-button"))->isEnabled());
        QVERIFY(dialog->initialFocusButton() !=
                dialog->findChild<QPushButton*>(QStringLiteral("pull-button")));
    }

    // The upstream's commit, fetched, merged from its remote-tracking branch.
    void mergeRemoteTrackingBranch() {
        Diverged scene;
        AppController controller;
        QVERIFY(openAndWait(controller, scene.repo.path()));
        // The fetch in Diverged is what makes origin/main known to the snapshot.
        QCOMPARE(controller.snapshot()->remoteBranches, QStringList{"origin/main"});
        QWidget window;
        window.show();
        KeyboardDialog* dialog = flows::showMergeDialog(controller, &window);
        QVERIFY(dialog);
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("merge-branch"));
        // main is the current branch, so origin/main is the only choice offered.
        QCOMPARE(combo->count(), 1);
        // The item's text is the localized remote-tracking template filled with the branch name,
        // not the bare name.
        QCOMPARE(combo->itemText(0),
                 localize(QStringLiteral("remoteTrackingBranchItem"), combo->locale())
                     .arg(QStringLiteral("origin/main")));
        dialog->findChild<QPushButton*>(QStringLiteral("dialog-button-merge"))->click();
        QVERIFY(waitIdle(controller));
        QVERIFY2(!controller.statusIsError(), qPrintable(controller.statusMessage()));
        // A true merge commit, not a fast-forward: its parents are ours then theirs.
        QCOMPARE(scene.parents(), (QStringList{scene.ours, scene.theirs}));
        // git's default subject for this kind of merge, which shows that the remote-tracking ref
        // was merged rather than a bare hash.
        QCOMPARE(scene.repo.git({"log", "-1", "--format=%s"}).trimmed(),
                 QString("Merge remote-tracking branch 'origin/main'"));
    }

    // A pull by rebase stops on a conflict: the dashboard says which step, the conflicted file
    // opens the resolver, and once it is resolved Continue finishes the rebase.
    void stoppedRebaseOnTheDashboard() {
        Diverged scene;
        RepoFixture& repo = scene.repo;
        // Both sides now add c.txt with different content, so replaying ours onto the upstream
        // stops on an add/add conflict.
        scene.other.commitFile("c.txt", "theirs\n", "theirs, c");
        scene.other.git({"push", "-q", "origin", "main"});
        auto* controller = new AppController;
        MainWindow window(controller);
        window.resize(1280, 900);
        window.show();
        // The full window and startup are needed for the dashboard banner. Opening the repository
        // waits until startup is done and nothing runs, for up to 30 seconds.
        controller->initializeApp();
        QVERIFY(QTest::qWaitFor([&] { return controller->startupReady() && !controller->busy(); },
                                30000));
        QVERIFY(openAndWait(*controller, repo.path()));
        // Renders so the window reflects the freshly opened snapshot before widgets are looked up.
        window.renderNow();

        KeyboardDialog* dialog = openPullDialog(*controller, window);
        QVERIFY(dialog);
        // Chosen explicitly, since nothing configures pull.rebase here and merge would be the
        // default.
        dialog->findChild<QRadioButton*>(QStringLiteral("pull-rebase"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("pull-button"))->click();
        QVERIFY(waitIdle(*controller));
        // A pull that stops on conflicts is reported as an error, with the engine's text for that
        // case.
        QVERIFY(controller->statusIsError());
        QCOMPARE(controller->statusMessage(), engineText(textKey::pullStoppedOnConflicts));
        const RepositorySnapshot& snapshot = *controller->snapshot();
        QVERIFY(snapshot.sequence);
        QCOMPARE(snapshot.sequence->kind, SequenceState::Kind::Rebase);
        // Only ours is replayed, so the stop is at step 1 of 1.
        QCOMPARE(snapshot.sequence->step, 1);
        QCOMPARE(snapshot.sequence->total, 1);
        window.renderNow();

        auto* banner = shown<QWidget>(window, QStringLiteral("operation-banner"));
        QVERIFY(banner);
        // Built by the same function the banner uses, so the label text can be compared exactly.
        const QString summary = flows::sequenceSummary(*snapshot.sequence, true, window.locale());
        QVERIFY(summary.contains(localize(QStringLiteral("sequenceStep"), window.locale())
                                     .arg(QStringLiteral("1"), QStringLiteral("1"))));
        bool saysIt = false;
        // Any label of the banner may carry the summary; the loop only needs one exact match.
        for (auto* label : banner->findChildren<QLabel*>())
            saysIt = saysIt || label->text() == summary;
        QVERIFY(saysIt);
        // All three actions must be present, enabled and labelled while the rebase is stopped.
        for (const char* name : {"sequence-continue", "sequence-skip", "sequence-abort"}) {
            auto* button = banner->findChild<QPushButton*>(QLatin1String(name));
            QVERIFY2(button && button->isEnabled() && !button->text().isEmpty(), name);
        }

        // The conflicted file goes to the resolver.
        QCOMPARE(snapshot.changes.size(), 1);
        // The conflicted entry is the only change. Asking to stage it opens the resolver instead,
        // which is then polled for.
        controller->toggleFileStage(snapshot.changes.first(), true);
        ConflictResolverDialog* resolver = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            // An empty name matches the resolver dialog whatever its object name.
            resolver = shown<ConflictResolverDialog>(window, QString());
            return resolver != nullptr;
        }));
        // The resolver is dismissed unused; the conflict is resolved with git below.
        resolver->reject();
        QVERIFY(waitIdle(*controller));

        // Resolved outside, then continued from the banner.
        repo.write("c.txt", "both\n");
        repo.git({"add", "c.txt"});
        // The snapshot must see the staged resolution before Continue is pressed, so the test
        // waits for the refresh callback.
        bool refreshed = false;
        controller->refresh([&] { refreshed = true; });
        QVERIFY(QTest::qWaitFor([&] { return refreshed; }));
        window.renderNow();
        shown<QPushButton>(window, QStringLiteral("sequence-continue"))->click();
        QVERIFY(waitIdle(*controller));
        QVERIFY2(!controller->statusIsError(), qPrintable(controller->statusMessage()));
        // The rebase is over: no sequence remains, HEAD is on main again rather than detached, and
        // the replayed commit kept its "ours" subject.
        QVERIFY(!controller->snapshot()->sequence);
        QCOMPARE(controller->snapshot()->branch, QStringLiteral("main"));
        QCOMPARE(scene.repo.git({"log", "-1", "--format=%s"}).trimmed(), QString("ours"));
        QCOMPARE(repo.read("c.txt"), QByteArray("both\n"));
        window.renderNow();
        // With no sequence the banner is gone once the window renders again.
        QVERIFY(!shown<QWidget>(window, QStringLiteral("operation-banner")));
    }

    // A stopped cherry-pick is shown and abandoned after the confirmation; the commands of the
    // table follow the state.
    void stoppedCherryPickAborted() {
        // side and main both change a.txt from the same base, so cherry-picking side onto main
        // conflicts.
        RepoFixture repo;
        repo.commitFile("a.txt", "base\n", "base");
        repo.git({"switch", "-q", "-c", "side"});
        repo.commitFile("a.txt", "side\n", "side");
        repo.git({"switch", "-q", "main"});
        const QString head = repo.commitFile("a.txt", "main\n", "main");
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        // The table's command is reused through the rest of the test, so its enabled state is
        // checked against the changing controller.
        const flows::Command* abort = flows::findCommand(u"abortSequence");
        QVERIFY(abort && !abort->enabled(controller));
        // Run outside the application. It stops on the conflict, and its failing result is
        // ignored.
        repo.git({"cherry-pick", "side"});
        // Recorded so the refused confirmation can be shown to change nothing.
        const QString before = repo.state();
        bool refreshed = false;
        controller.refresh([&] { refreshed = true; });
        QVERIFY(QTest::qWaitFor([&] { return refreshed; }));
        // A stopped cherry-pick carries no step counts: step and total are both zero.
        QCOMPARE(controller.snapshot()->sequence,
                 std::optional(SequenceState{SequenceState::Kind::CherryPick, 0, 0, {}}));
        // The three sequence commands become enabled only after the refresh reports a sequence.
        for (const char* id : {"continueSequence", "skipSequence", "abortSequence"})
            QVERIFY2(flows::findCommand(QString::fromLatin1(id))->enabled(controller), id);
        QVERIFY(flows::sequenceSummary(*controller.snapshot()->sequence, true, QLocale())
                    .startsWith(localize(QStringLiteral("cherryPickInProgress"), QLocale())));

        QWidget window;
        window.show();
        // Rejecting the confirmation must leave the stopped cherry-pick exactly as it was.
        KeyboardDialog* ask = flows::confirmAbortSequence(controller, &window);
        QVERIFY(ask);
        ask->reject();
        QVERIFY(waitIdle(controller));
        QCOMPARE(repo.state(), before);
        ask = flows::confirmAbortSequence(controller, &window);
        QVERIFY(ask);
        // The last button takes the first focus and is the one that aborts, as the click below
        // shows.
        QCOMPARE(ask->initialFocusButton(), ask->buttons().constLast());
        ask->buttons().constLast()->click();
        QVERIFY(waitIdle(controller));
        // As with pulls, the status holds the untranslated key.
        QCOMPARE(controller.statusMessage(), QStringLiteral("sequenceAborted"));
        QVERIFY(!controller.snapshot()->sequence);
        // Abort puts HEAD back on main's own commit, with the conflict gone from the state.
        QCOMPARE(repo.head(), head);
        QVERIFY(!repo.state().contains("marker: "));
        // The same command object reads the new state: with no sequence it is disabled again.
        QVERIFY(!abort->enabled(controller));
    }
};

QTEST_MAIN(PullSequenceTest)
#include "tst_ui_pull_sequence.moc"
