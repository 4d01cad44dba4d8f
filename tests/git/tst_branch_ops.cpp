// Branches, merges and tags on real repositories.

#include "git/BranchNames.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "support/RepoFixture.h"

#include <QtTest>

#include <functional>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

using Operation = std::function<GitResult(const GitService&, const QString&, const QString&)>;

// git branch --show-current prints the checked-out branch name, or nothing when HEAD is detached.
QString currentBranch(RepoFixture& repo) {
    return repo.git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed();
}

// Prepares the repository, then runs an operation on it given as `folder`.
using PreparedOperation =
    std::function<GitResult(const GitService&, RepoFixture&, const QString& folder)>;

// A revert of the second of three commits to one file, stopped on its conflict.
void stoppedRevert(RepoFixture& repo) {
    // Each commit rewrites the same line of x.txt, so reverting B (HEAD~1) would turn B back into
    // A where C has already changed that line; git stops with x.txt conflicted.
    repo.commitFile(QStringLiteral("x.txt"), "A\n", QStringLiteral("A"));
    repo.commitFile(QStringLiteral("x.txt"), "B\n", QStringLiteral("B"));
    repo.commitFile(QStringLiteral("x.txt"), "C\n", QStringLiteral("C"));
    repo.git({QStringLiteral("revert"), QStringLiteral("--no-edit"), QStringLiteral("HEAD~1")});
}

} // namespace

// Registers both std::function types so they can serve as QTest data columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(PreparedOperation)

class BranchOpsTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests; each test works on a new RepoFixture of its own.
    GitService m_git;

    // main with two commits and a branch "feature" one commit ahead of main's first.
    static void twoBranches(RepoFixture& repo) {
        // Trace: base on main; feature created at base; main gains "main work"; feature gains
        // "feature work"; the checkout ends on main. The branches diverge, so feature is not
        // merged into main and merging it makes a real merge commit rather than a fast-forward.
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
        repo.git({QStringLiteral("branch"), QStringLiteral("feature")});
        repo.commitFile(QStringLiteral("main.txt"), "m\n", QStringLiteral("main work"));
        repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("feature")});
        repo.commitFile(QStringLiteral("feature.txt"), "f\n", QStringLiteral("feature work"));
        repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
    }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        // Were an editor ever started, these would make the run fail.
        qputenv("GIT_EDITOR", "false");
        qputenv("VISUAL", "false");
        qputenv("EDITOR", "false");
    }

    void createSwitchDelete() {
        RepoFixture repo;
        twoBranches(repo);
        // createBranch also switches to the new branch, as the next comparison shows.
        QVERIFY(m_git.createBranch(repo.path(), QStringLiteral("topic/one")).ok());
        QCOMPARE(currentBranch(repo), QStringLiteral("topic/one"));
        QVERIFY(m_git.checkout(repo.path(), QStringLiteral("main")).ok());
        QCOMPARE(currentBranch(repo), QStringLiteral("main"));

        // branchHead reports the branch's commit hash on stdout; it must equal what git's own
        // rev-parse gives for the same name.
        const GitResult head = m_git.branchHead(repo.path(), QStringLiteral("feature"));
        QVERIFY(head.ok());
        QCOMPARE(head.stdOut.trimmed(),
                 repo.git({QStringLiteral("rev-parse"), QStringLiteral("feature")}).trimmed());

        // An unmerged branch is kept: git refuses, and nothing changes.
        const QString before = repo.state();
        // feature holds "feature work", which main cannot reach, so deleting it without force is
        // refused; the check relies on git's English message.
        const GitResult unmerged = m_git.deleteBranch(repo.path(), QStringLiteral("feature"));
        QVERIFY(!unmerged.ok());
        QVERIFY2(unmerged.message().contains(QStringLiteral("not fully merged")),
                 qPrintable(unmerged.message()));
        QCOMPARE(repo.state(), before);

        // topic/one points at a commit already on main, so it deletes; the listing for that name
        // is then empty.
        QVERIFY(m_git.deleteBranch(repo.path(), QStringLiteral("topic/one")).ok());
        QCOMPARE(repo.git({QStringLiteral("branch"), QStringLiteral("--list"),
                           QStringLiteral("topic/one")}),
                 QString());
    }

    // A name typed by the user never becomes an option: git sees it as a name and refuses it.
    void optionLikeNamesChangeNothing_data() {
        // Every Operation wraps one GitService call in the same (service, repository, name) shape,
        // so a single test body can drive them all.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        const Operation create = [](const GitService& git, const QString& repo,
                                    const QString& name) { return git.createBranch(repo, name); };
        const Operation checkout = [](const GitService& git, const QString& repo,
                                      const QString& name) { return git.checkout(repo, name); };
        const Operation remove = [](const GitService& git, const QString& repo,
                                    const QString& name) { return git.deleteBranch(repo, name); };
        const Operation head = [](const GitService& git, const QString& repo, const QString& name) {
            return git.branchHead(repo, name);
        };
        const Operation merge = [](const GitService& git, const QString& repo,
                                   const QString& name) { return git.merge(repo, name); };
        const Operation tag = [](const GitService& git, const QString& repo, const QString& name) {
            return git.createTag(repo, name, QStringLiteral("message"));
        };
        // A new branch's name is checked before git runs.
        const QString invalidName = engineText(QLatin1String(textKey::invalidBranchName));
        QTest::newRow("create -f") << create << QStringLiteral("-f") << invalidName;
        QTest::newRow("create --orphan") << create << QStringLiteral("--orphan=x") << invalidName;
        QTest::newRow("switch --detach") << checkout << QStringLiteral("--detach")
                                         << QStringLiteral("invalid reference: --detach");
        QTest::newRow("switch --orphan") << checkout << QStringLiteral("--orphan=x")
                                         << QStringLiteral("invalid reference: --orphan=x");
        // Read as an option, "-cnew" would be -c with the argument new and create a branch; git
        // instead looks up a reference of that name.
        QTest::newRow("switch -c")
            << checkout << QStringLiteral("-cnew") << QStringLiteral("invalid reference: -cnew");
        QTest::newRow("delete -D")
            << remove << QStringLiteral("-D") << QStringLiteral("branch '-D' not found");
        QTest::newRow("delete --all")
            << remove << QStringLiteral("--all") << QStringLiteral("branch '--all' not found");
        QTest::newRow("head --all")
            << head << QStringLiteral("--all") << QStringLiteral("Needed a single revision");
        QTest::newRow("merge --abort") << merge << QStringLiteral("--abort")
                                       << QStringLiteral("--abort - not something we can merge");
        // Read as an option, "-sours" would select the ours strategy; git instead reports that
        // nothing of that name can be merged.
        QTest::newRow("merge -s") << merge << QStringLiteral("-sours")
                                  << QStringLiteral("-sours - not something we can merge");
        QTest::newRow("tag -d") << tag << QStringLiteral("-d")
                                << QStringLiteral("'-d' is not a valid tag name");
        QTest::newRow("tag --delete") << tag << QStringLiteral("--delete")
                                      << QStringLiteral("'--delete' is not a valid tag name");
        QTest::newRow("tag -f") << tag << QStringLiteral("-f")
                                << QStringLiteral("'-f' is not a valid tag name");
    }
    void optionLikeNamesChangeNothing() {
        QFETCH(Operation, operation);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        RepoFixture repo;
        twoBranches(repo);
        // An existing tag v1 sits next to the branches before the snapshot is taken.
        repo.git({QStringLiteral("tag"), QStringLiteral("v1")});
        const QString before = repo.state();
        // The name goes through GitService unchanged; git's reply then tells whether it arrived as
        // a name or as an option.
        const GitResult result = operation(m_git, repo.path(), name);
        QVERIFY(!result.ok());
        QVERIFY(!result.message().isEmpty());
        // Git's refusal shows that it read the text as a name, not as an option.
        QVERIFY2(result.message().contains(refusal), qPrintable(result.message()));
        QCOMPARE(repo.state(), before);
    }

    // The rules of a new branch's name, each row also put to `git check-ref-format --branch`.
    void newBranchNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // row keeps each case on one line; tag becomes the row's name in the test output.
        const auto row = [](const char* tag, const QString& name, bool valid) {
            QTest::newRow(tag) << name << valid;
        };
        row("plain", QStringLiteral("topic"), true);
        row("with folders", QStringLiteral("feature/x-1_2"), true);
        row("dots inside", QStringLiteral("v1.0.rc"), true);
        row("not ASCII", QStringLiteral("ветка/ünï"), true);
        row("at inside", QStringLiteral("a@b"), true);
        // "@x" and "x/@" pass while "@" alone fails; "@{" is refused anywhere, as the "at and
        // brace" and "@{-1}" rows show.
        row("at first", QStringLiteral("@x"), true);
        row("at as a part", QStringLiteral("x/@"), true);
        // ".lock" counts only at the end of a part: "a.locked" passes, while "x.lock" and
        // "a.lock/b" fail.
        row("lock inside", QStringLiteral("a.locked"), true);
        row("empty", QString(), false);
        row("at alone", QStringLiteral("@"), false);
        row("HEAD", QStringLiteral("HEAD"), false);
        row("dash first", QStringLiteral("-x"), false);
        row("two dots", QStringLiteral("a..b"), false);
        row("lock at the end", QStringLiteral("x.lock"), false);
        row("lock ending a folder", QStringLiteral("a.lock/b"), false);
        row("two slashes", QStringLiteral("a//b"), false);
        row("slash first", QStringLiteral("/x"), false);
        row("slash last", QStringLiteral("x/"), false);
        row("dot last", QStringLiteral("x."), false);
        row("dot first", QStringLiteral(".x"), false);
        row("dot starting a part", QStringLiteral("a/.b"), false);
        row("dot as a part", QStringLiteral("a/./b"), false);
        row("space", QStringLiteral("a b"), false);
        row("tab", QStringLiteral("a\tb"), false);
        row("control character", QStringLiteral("a") + QChar(0x01) + QStringLiteral("b"), false);
        row("delete character", QStringLiteral("a") + QChar(0x7f) + QStringLiteral("b"), false);
        row("at and brace", QStringLiteral("a@{b"), false);
        row("previous branch", QStringLiteral("@{-1}"), false);
        // One row per forbidden character, each built as "a<c>b" and named "character <c>", e.g.
        // "a~b" under "character ~".
        for (const char c : {'~', '^', ':', '?', '*', '[', '\\'}) {
            const QString name = QStringLiteral("a") + QLatin1Char(c) + QStringLiteral("b");
            QTest::newRow(qPrintable(QStringLiteral("character ") + QLatin1Char(c)))
                << name << false;
        }
    }
    void newBranchNames() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        // The name rules are checked first on their own, with no repository involved.
        QCOMPARE(isValidBranchName(name), valid);

        RepoFixture repo;
        // A first commit gives a new branch something to point at, so createBranch can succeed for
        // the valid names.
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
        // git agrees, except that it takes "@" (which then reads as HEAD) and expands "@{-1}"
        // to the previous branch's name.
        if (name != QStringLiteral("@") && name != QStringLiteral("@{-1}")) {
            repo.git({QStringLiteral("check-ref-format"), QStringLiteral("--branch"), name});
            // lastExitCode is the exit status of the check-ref-format call just above; 0 means git
            // accepts the name.
            QCOMPARE(repo.lastExitCode() == 0, valid);
        }

        const QString before = repo.state();
        // For a valid name the branch is created and checked out; an invalid one yields exactly
        // the engine's fixed text and leaves the repository as it was.
        const GitResult created = m_git.createBranch(repo.path(), name);
        QCOMPARE(created.ok(), valid);
        if (valid) {
            QCOMPARE(currentBranch(repo), name);
        } else {
            QCOMPARE(created.message(), engineText(QLatin1String(textKey::invalidBranchName)));
            QCOMPARE(repo.state(), before);
        }
    }

    void mergeWithoutConflict() {
        RepoFixture repo;
        twoBranches(repo);
        // main's head before the merge must become the merge commit's first parent, which together
        // with git's default subject shows that a real merge was made.
        const QString main = repo.head();
        const GitResult result = m_git.merge(repo.path(), QStringLiteral("feature"));
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD^1")}).trimmed(), main);
        QCOMPARE(
            repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")})
                .trimmed(),
            QStringLiteral("Merge branch 'feature'"));
        QCOMPARE(repo.read(QStringLiteral("feature.txt")), QByteArray("f\n"));
    }

    void continueMergeWithoutMerge() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
        const QString before = repo.state();
        // With no merge underway, continueMerge answers exit code 1 and a fixed text, and touches
        // nothing.
        const GitResult result = m_git.continueMerge(repo.path());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdErr, QStringLiteral("No merge in progress."));
        QCOMPARE(repo.state(), before);
    }

    void conflictedMergeContinueAndAbort() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("other.txt"), "o\n", QStringLiteral("other"));
        repo.makeConflict();
        // MERGE_HEAD in .git shows that makeConflict left a merge stopped on its conflict.
        QVERIFY(QFile::exists(repo.filePath(QStringLiteral(".git/MERGE_HEAD"))));
        const QString conflicted = repo.state();

        // The conflict is still unresolved, so continuing is refused with a fixed text and the
        // repository stays as it was.
        const GitResult left = m_git.continueMerge(repo.path());
        QCOMPARE(left.exitCode, 1);
        QCOMPARE(left.stdErr, QStringLiteral("Unresolved conflicts remain."));
        QCOMPARE(repo.state(), conflicted);

        // Aborting clears MERGE_HEAD and puts back our side of conflict.txt.
        const GitResult aborted = m_git.abortMerge(repo.path());
        QVERIFY2(aborted.ok(), qPrintable(aborted.message()));
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral(".git/MERGE_HEAD"))));
        QCOMPARE(repo.read(QStringLiteral("conflict.txt")), QByteArray("ours\n"));

        // Once more, resolved this time: the prepared message is used, no editor starts.
        const QString ours = repo.head();
        // Merging feature again stops on the same conflict; resolving and staging the file leaves
        // the merge ready to be continued.
        const GitResult merge = m_git.merge(repo.path(), QStringLiteral("feature"));
        QVERIFY(!merge.ok());
        repo.write(QStringLiteral("conflict.txt"), "resolved\n");
        repo.git({QStringLiteral("add"), QStringLiteral("conflict.txt")});
        // With every editor set to false, this succeeds only when the prepared merge message is
        // used without an editor; the two parents then are our old head and feature.
        const GitResult done = m_git.continueMerge(repo.path());
        QVERIFY2(done.ok(), qPrintable(done.message()));
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD^1")}).trimmed(), ours);
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD^2")}).trimmed(),
                 repo.git({QStringLiteral("rev-parse"), QStringLiteral("feature")}).trimmed());
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral(".git/MERGE_HEAD"))));
    }

    // A merge waits, as the other operations do, for the unfinished one to end: merging in the
    // middle of a revert would take its state away, and the revert could not be finished.
    void mergeWaitsForTheUnfinishedOperation_data() {
        QTest::addColumn<QStringList>("interrupted"); // git command that stops on a conflict
        QTest::addColumn<QString>("refusal");
        // Revert and cherry-pick get the same "finish first" text, while a stash pop stopped on a
        // conflict gets a text about resolving conflicts first.
        const QString finishFirst =
            QStringLiteral("Сначала завершите или отмените текущую операцию Git.");
        QTest::newRow("revert") << QStringList{QStringLiteral("revert"),
                                               QStringLiteral("--no-edit"),
                                               QStringLiteral("HEAD~1")}
                                << finishFirst;
        QTest::newRow("cherry-pick")
            << QStringList{QStringLiteral("cherry-pick"), QStringLiteral("side")} << finishFirst;
        QTest::newRow("stash pop") << QStringList{QStringLiteral("stash"), QStringLiteral("pop")}
                                   << QStringLiteral("Сначала разрешите конфликты.");
    }
    void mergeWaitsForTheUnfinishedOperation() {
        QFETCH(QStringList, interrupted);
        QFETCH(QString, refusal);
        RepoFixture repo;
        // Trace: x.txt is A on main; feature and side branch there; side sets x.txt to "side";
        // feature adds only f.txt; back on main, a stash holds x.txt = "stashed", then main gains
        // B and C. Reverting B, picking side and popping the stash each conflict with C on x.txt.
        repo.commitFile(QStringLiteral("x.txt"), "A\n", QStringLiteral("A"));
        repo.git({QStringLiteral("branch"), QStringLiteral("feature")});
        repo.git({QStringLiteral("branch"), QStringLiteral("side")});
        repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("side")});
        repo.commitFile(QStringLiteral("x.txt"), "side\n", QStringLiteral("side"));
        repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("feature")});
        repo.commitFile(QStringLiteral("f.txt"), "f\n", QStringLiteral("feature"));
        repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
        repo.write(QStringLiteral("x.txt"), "stashed\n");
        repo.git({QStringLiteral("stash"), QStringLiteral("-q")});
        repo.commitFile(QStringLiteral("x.txt"), "B\n", QStringLiteral("B"));
        repo.commitFile(QStringLiteral("x.txt"), "C\n", QStringLiteral("C"));
        repo.git(interrupted); // stops on x.txt
        // Unmerged index entries prove that the interrupting command stopped on its conflict.
        QVERIFY(repo.git({QStringLiteral("ls-files"), QStringLiteral("--unmerged")}).size() > 0);
        const QString before = repo.state();

        // feature alone would merge cleanly, since it adds only f.txt, so the refusal comes from
        // the unfinished operation and not from the merge.
        const GitResult result = m_git.merge(repo.path(), QStringLiteral("feature"));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdErr, refusal);
        QCOMPARE(repo.state(), before);
    }

    // Every operation that makes a commit accepts a folder relative to the current one, as the
    // reading operations do.
    void relativeRepositoryFolder_data() {
        // Each row's function prepares the repository and then runs its operation on the folder it
        // is given.
        QTest::addColumn<PreparedOperation>("operation");
        QTest::addColumn<QString>("subject"); // of the commit made
        QTest::newRow("commit") << PreparedOperation([](const GitService& git, RepoFixture& repo,
                                                        const QString& folder) {
            repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
            repo.write(QStringLiteral("a.txt"), "b\n");
            repo.git({QStringLiteral("add"), QStringLiteral("a.txt")});
            return git.commit(folder, QStringLiteral("change"));
        }) << QStringLiteral("change");
        QTest::newRow("merge") << PreparedOperation([](const GitService& git, RepoFixture& repo,
                                                       const QString& folder) {
            twoBranches(repo);
            return git.merge(folder, QStringLiteral("feature"));
        }) << QStringLiteral("Merge branch 'feature'");
        QTest::newRow("continue merge")
            << PreparedOperation(
                   [](const GitService& git, RepoFixture& repo, const QString& folder) {
                       repo.makeConflict();
                       repo.write(QStringLiteral("conflict.txt"), "resolved\n");
                       repo.git({QStringLiteral("add"), QStringLiteral("conflict.txt")});
                       return git.continueMerge(folder);
                   })
            << QStringLiteral("Merge branch 'feature'");
        QTest::newRow("revert") << PreparedOperation([](const GitService& git, RepoFixture& repo,
                                                        const QString& folder) {
            repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
            // revertCommit takes the hash commitFile returns; reverting "second" gives git's
            // default subject Revert "second".
            return git.revertCommit(
                folder, repo.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("second")));
        }) << QStringLiteral("Revert \"second\"");
        QTest::newRow("continue revert")
            << PreparedOperation(
                   [](const GitService& git, RepoFixture& repo, const QString& folder) {
                       // After the stopped revert of B, x.txt is resolved and staged, so
                       // continueRevert can finish with the subject Revert "B".
                       stoppedRevert(repo);
                       repo.write(QStringLiteral("x.txt"), "resolved\n");
                       repo.git({QStringLiteral("add"), QStringLiteral("x.txt")});
                       return git.continueRevert(folder);
                   })
            << QStringLiteral("Revert \"B\"");
    }
    void relativeRepositoryFolder() {
        QFETCH(PreparedOperation, operation);
        QFETCH(QString, subject);
        RepoFixture repo;
        // The test moves into the repository's parent folder and passes only the repository
        // folder's name, a path relative to the current folder.
        const QFileInfo folder(repo.path());
        const QString current = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.absolutePath()));
        const GitResult result = operation(m_git, repo, folder.fileName());
        // The previous current folder is restored before any check, so a failed check does not
        // leave later tests running from another folder.
        QDir::setCurrent(current);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        // An empty porcelain status shows that the operation committed all that was staged; the
        // subject identifies the commit it made.
        QCOMPARE(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")}), QString());
        QCOMPARE(
            repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")})
                .trimmed(),
            subject);
    }

    void annotatedTag() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
        // A message that begins with "-m" is stored verbatim as the tag's subject; cat-file
        // reporting "tag" shows an annotated tag, and ^{commit} resolves it to HEAD.
        const GitResult result = m_git.createTag(repo.path(), QStringLiteral("v1.0"),
                                                 QStringLiteral("-m looks like an option"));
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(
            repo.git({QStringLiteral("cat-file"), QStringLiteral("-t"), QStringLiteral("v1.0")})
                .trimmed(),
            QStringLiteral("tag"));
        QCOMPARE(repo.git({QStringLiteral("tag"), QStringLiteral("-l"),
                           QStringLiteral("--format=%(contents:subject)"), QStringLiteral("v1.0")})
                     .trimmed(),
                 QStringLiteral("-m looks like an option"));
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("v1.0^{commit}")}).trimmed(),
                 repo.head());

        const QString before = repo.state();
        // Reusing an existing tag name and using a name with a colon are both refused, and the
        // snapshot shows nothing changed.
        QVERIFY(
            !m_git.createTag(repo.path(), QStringLiteral("v1.0"), QStringLiteral("again")).ok());
        QVERIFY(
            !m_git.createTag(repo.path(), QStringLiteral("bad:name"), QStringLiteral("x")).ok());
        QCOMPARE(repo.state(), before);
    }

    void pushTagSendsExactlyOneTag() {
        RepoFixture remote(false);
        remote.git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare")});
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
        repo.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                  remote.path()});
        // v1 is a prefix of v10, and "v*" would match all three tags, so pushing more than one tag
        // would show up on the remote.
        for (const char* name : {"v1", "v2", "v10"})
            repo.git({QStringLiteral("tag"), QStringLiteral("-a"), QLatin1String(name),
                      QStringLiteral("-m"), QLatin1String(name)});
        const QString remoteBefore = remote.git({QStringLiteral("for-each-ref")});

        // Names that would widen or redirect the refspec are refused before anything is sent.
        for (const QString& name : {QStringLiteral("v*"), QStringLiteral("v1:refs/heads/main"),
                                    QStringLiteral("*"), QString()}) {
            const GitResult refused = m_git.pushTag(repo.path(), QStringLiteral("origin"), name);
            QVERIFY2(!refused.ok(), qPrintable(name));
            QCOMPARE(remote.git({QStringLiteral("for-each-ref")}), remoteBefore);
        }
        // The remote name is given as option-like text; the test checks that the push fails, no
        // file named pwned appears in the repository, and the remote is untouched.
        const GitResult optionRemote = m_git.pushTag(
            repo.path(), QStringLiteral("--receive-pack=touch pwned"), QStringLiteral("v1"));
        QVERIFY(!optionRemote.ok());
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral("pwned"))));
        QCOMPARE(remote.git({QStringLiteral("for-each-ref")}), remoteBefore);

        const GitResult pushed =
            m_git.pushTag(repo.path(), QStringLiteral("origin"), QStringLiteral("v1"));
        QVERIFY2(pushed.ok(), qPrintable(pushed.message()));
        // The remote lists only refs/tags/v1, so neither v10 nor main was sent; equal rev-parse
        // output shows the annotated tag object itself arrived.
        QCOMPARE(
            remote.git({QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname)")}),
            QStringLiteral("refs/tags/v1\n"));
        QCOMPARE(remote.git({QStringLiteral("rev-parse"), QStringLiteral("v1")}),
                 repo.git({QStringLiteral("rev-parse"), QStringLiteral("v1")}));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(BranchOpsTest)
#include "tst_branch_ops.moc"
