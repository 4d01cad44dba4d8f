// Guards, revert and rollback on real repositories. Every refusal must leave the repository
// exactly as it was.

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/OperationSupport.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QtTest>

#include <functional>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

// The expected texts below are compared verbatim with the service's stdErr or message(), so they
// must follow its wording exactly. This one is the refusal while a merge, revert, cherry-pick,
// rebase, patch application or sequence is unfinished.
const QString kFinishFirst = QStringLiteral("Сначала завершите или отмените текущую операцию Git.");
// Refusal when an untracked file or a staged change is present and a clean folder is required.
const QString kCleanRequired = QStringLiteral(
    "Сначала сделайте коммит или сохраните изменения в stash. Рабочая папка должна быть чистой.");
// Refusal when the index holds unmerged entries, even with no merge head.
const QString kResolveFirst = QStringLiteral("Сначала разрешите конфликты.");
// Followed by the path of the ignored file.
const QString kIgnored =
    QStringLiteral("Операция отменена: локальный игнорируемый файл может быть перезаписан: ");
// Refusal of a revert on a detached HEAD.
const QString kNeedsBranch = QStringLiteral("Для revert переключитесь на локальную ветку.");
// Refusal of a merge commit given no mainline or a mainline beyond its parents.
const QString kChooseParent = QStringLiteral("Выберите основного родителя merge-коммита.");
// Used both for a mainline on an ordinary commit and for the GitError thrown when the revision is
// not a hash.
const QString kInvalidCommit = QStringLiteral("Некорректный коммит.");
// Rollback refusals from here on; rollback has its own wording for the same conditions.
const QString kDetached =
    QStringLiteral("Откат доступен только на локальной ветке, не в detached HEAD.");
const QString kUncommitted =
    QStringLiteral("Сначала сохраните или уберите незакоммиченные изменения.");
// Refusal when the target is on another branch or ahead of HEAD.
const QString kNotInHistory =
    QStringLiteral("Выбранный коммит не входит в историю текущей ветки. Откат отменён.");
// The offending path is appended, as with kIgnored.
const QString kIgnoredRollback =
    QStringLiteral("Откат отменён: локальный игнорируемый файл может быть перезаписан: ");

// Builds a scene in the repository and returns the revision the operation is given.
using Scene = std::function<QString(RepoFixture&)>;

// Trimmed so hashes and subjects compare without git's trailing newline.
QString gitText(RepoFixture& repo, std::initializer_list<const char*> args) {
    QStringList list;
    for (const char* arg : args)
        list << QString::fromUtf8(arg);
    return repo.git(list).trimmed();
}

// Two commits on main; returns the second.
QString linear(RepoFixture& repo) {
    // The second commit changes a.txt from one to two, so reverting it restores "one\n".
    repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("first"));
    return repo.commitFile(QStringLiteral("a.txt"), "two\n", QStringLiteral("second"));
}

// A commit that deletes `committed` and starts ignoring `pattern`; then an ignored local file
// `local` appears. Reverting that commit would bring `committed` back. Returns the commit.
QString ignoredInTheWay(RepoFixture& repo, const QString& committed, const QByteArray& pattern,
                        const QString& local) {
    repo.commitFile(QStringLiteral("keep.txt"), "k\n", QStringLiteral("first"));
    repo.commitFile(committed, "committed\n", QStringLiteral("add"));
    repo.remove(committed);
    repo.write(QStringLiteral(".gitignore"), pattern + '\n');
    const QString hash = repo.commit(QStringLiteral("ignore"));
    // Removes the now-empty folders above the deleted file. That lets local be written as a file
    // where a folder was (cache), or under a folder named in another case.
    QDir(repo.path()).rmpath(QFileInfo(committed).path());
    repo.write(local, "precious local data\n");
    return hash;
}

// main and a side branch merged with a merge commit; returns the merge.
QString mergeCommit(RepoFixture& repo) {
    // Both branches move before the merge, so git makes a real merge commit. Parent 1 is main's
    // "main" commit and parent 2 is side's.
    repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("base"));
    gitText(repo, {"switch", "-q", "-c", "side"});
    repo.commitFile(QStringLiteral("side.txt"), "s\n", QStringLiteral("side"));
    gitText(repo, {"switch", "-q", "main"});
    repo.commitFile(QStringLiteral("main.txt"), "m\n", QStringLiteral("main"));
    gitText(repo, {"merge", "-q", "--no-edit", "side"});
    return repo.head();
}

} // namespace

// Lets the std::function type be a QTest data column.
Q_DECLARE_METATYPE(Scene)

class RevertRollbackTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests; each test builds its own repository, so no state passes between them.
    GitService m_git;

private slots:
    void initTestCase() {
        // Isolates git from the user's environment before any repository is made.
        test::isolateEnvironment();
        // Were an editor ever started, these would make the run fail.
        qputenv("GIT_EDITOR", "false");
        qputenv("VISUAL", "false");
        qputenv("EDITOR", "false");
    }

    void revertRefusals_data() {
        QTest::addColumn<Scene>("scene");
        // 0 is passed to revertCommit as std::nullopt.
        QTest::addColumn<int>("mainline"); // 0: none
        QTest::addColumn<QString>("refusal");

        // Each scene is a linear history with an in-progress marker in .git: a file holding the
        // hash, or a folder for rebase-merge, rebase-apply and sequencer.
        auto marker = [](const char* name, bool folder) {
            return Scene([name, folder](RepoFixture& repo) {
                const QString hash = linear(repo);
                // An untracked file and an ignored file in the way as well: the unfinished
                // operation is reported before any other check.
                repo.write(QStringLiteral("untracked.txt"), "u\n");
                const QString path = repo.filePath(QStringLiteral(".git/") + QLatin1String(name));
                if (folder)
                    QDir().mkpath(path);
                else
                    repo.write(QStringLiteral(".git/") + QLatin1String(name), hash.toUtf8() + '\n');
                return hash;
            });
        };
        // Every marker row expects kFinishFirst despite the untracked file, so the
        // unfinished-operation check must come before the clean check.
        QTest::newRow("merge head present") << marker("MERGE_HEAD", false) << 0 << kFinishFirst;
        QTest::newRow("revert head present") << marker("REVERT_HEAD", false) << 0 << kFinishFirst;
        QTest::newRow("cherry-pick head present")
            << marker("CHERRY_PICK_HEAD", false) << 0 << kFinishFirst;
        QTest::newRow("rebase in progress") << marker("rebase-merge", true) << 0 << kFinishFirst;
        QTest::newRow("patch application in progress")
            << marker("rebase-apply", true) << 0 << kFinishFirst;
        QTest::newRow("sequence in progress") << marker("sequencer", true) << 0 << kFinishFirst;

        // An untracked file alone blocks a revert.
        QTest::newRow("untracked file") << Scene([](RepoFixture& repo) {
            const QString hash = linear(repo);
            repo.write(QStringLiteral("new.txt"), "n\n");
            return hash;
        }) << 0 << kCleanRequired;
        QTest::newRow("staged change") << Scene([](RepoFixture& repo) {
            const QString hash = linear(repo);
            repo.write(QStringLiteral("a.txt"), "three\n");
            gitText(repo, {"add", "a.txt"});
            return hash;
        }) << 0 << kCleanRequired;
        // Clean, but with no branch for the revert commit to go on.
        QTest::newRow("detached HEAD") << Scene([](RepoFixture& repo) {
            const QString hash = linear(repo);
            gitText(repo, {"switch", "-q", "--detach", "HEAD"});
            return hash;
        }) << 0 << kNeedsBranch;

        // The revert would recreate build/out.txt where an ignored local file sits; the refusal
        // names the local file's path.
        QTest::newRow("ignored file at the path") << Scene([](RepoFixture& repo) {
            return ignoredInTheWay(repo, QStringLiteral("build/out.txt"), "build/",
                                   QStringLiteral("build/out.txt"));
        }) << 0 << kIgnored + QStringLiteral("build/out.txt");
        // With core.ignorecase true, Build/Out.txt counts as the same path and is reported in its
        // own case.
        QTest::newRow("ignored file in other case, case ignored") << Scene([](RepoFixture& repo) {
            gitText(repo, {"config", "core.ignorecase", "true"});
            return ignoredInTheWay(repo, QStringLiteral("build/out.txt"), "build/",
                                   QStringLiteral("Build/Out.txt"));
        }) << 0 << kIgnored + QStringLiteral("Build/Out.txt");
        // The pattern without a slash ignores a file named cache; the revert would bring back the
        // folder cache, so "cache" is reported.
        QTest::newRow("ignored file where a folder comes back") << Scene([](RepoFixture& repo) {
            return ignoredInTheWay(repo, QStringLiteral("cache/a.txt"), "cache",
                                   QStringLiteral("cache"));
        }) << 0 << kIgnored + QStringLiteral("cache");
        // The other direction: a file comes back where an ignored folder holds a file, and the
        // file inside is reported.
        QTest::newRow("ignored file inside a path that comes back") << Scene([](RepoFixture& repo) {
            // The commit deleted the file "tools"; an ignored folder of that name now exists.
            repo.commitFile(QStringLiteral("tools"), "a file\n", QStringLiteral("add"));
            repo.remove(QStringLiteral("tools"));
            repo.write(QStringLiteral(".gitignore"), "tools/\n");
            const QString hash = repo.commit(QStringLiteral("drop tools"));
            repo.write(QStringLiteral("tools/local.bin"), "x\n");
            return hash;
        }) << 0 << kIgnored + QStringLiteral("tools/local.bin");

        // Rows 477 to 479 check mainline: missing and out of range on a two-parent merge, and any
        // mainline at all on an ordinary commit.
        QTest::newRow("merge commit without mainline") << Scene(mergeCommit) << 0 << kChooseParent;
        QTest::newRow("mainline 3 of two parents") << Scene(mergeCommit) << 3 << kChooseParent;
        QTest::newRow("mainline on an ordinary commit") << Scene(linear) << 1 << kInvalidCommit;
    }
    void revertRefusals() {
        QFETCH(Scene, scene);
        QFETCH(int, mainline);
        QFETCH(QString, refusal);
        RepoFixture repo;
        const QString revision = scene(repo);
        // Snapshot taken after the scene, so any change the refused call makes shows up.
        const QString before = repo.state();
        const GitResult result = m_git.revertCommit(
            repo.path(), revision, mainline ? std::optional<int>(mainline) : std::nullopt);
        // A refusal comes back as a result, not a throw: exit 1, the exact text, nothing on
        // stdout, and the repository unchanged.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdErr, refusal);
        QCOMPARE(result.stdOut, QString());
        QCOMPARE(repo.state(), before);
    }

    // With core.ignorecase false, Build/ differs from build/, so the revert goes ahead and both
    // files exist. The pattern [bB]uild/ keeps the local file ignored, so only case decides the
    // outcome.
    void ignoredFileInOtherCaseIsSafeWhenCaseMatters() {
        RepoFixture repo;
        gitText(repo, {"config", "core.ignorecase", "false"});
        const QString hash = ignoredInTheWay(repo, QStringLiteral("build/out.txt"), "[bB]uild/",
                                             QStringLiteral("Build/Out.txt"));
        const GitResult result = m_git.revertCommit(repo.path(), hash);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(repo.read(QStringLiteral("build/out.txt")), QByteArray("committed\n"));
        QCOMPARE(repo.read(QStringLiteral("Build/Out.txt")), QByteArray("precious local data\n"));
    }

    void revisionIsCheckedBeforeGit() {
        RepoFixture repo;
        linear(repo);
        const QString before = repo.state();
        // Only hashes pass: HEAD~1 and --all throw GitError before git runs, so --all never
        // reaches git as an option. Abbreviated hashes are accepted, as revertCreatesACommit
        // shows.
        for (const QString& revision : {QStringLiteral("HEAD~1"), QStringLiteral("--all")}) {
            try {
                m_git.revertCommit(repo.path(), revision);
                QFAIL("revertCommit accepted a revision that is not a hash");
            } catch (const GitError& error) {
                QCOMPARE(error.message(), kInvalidCommit);
            }
        }
        QCOMPARE(repo.state(), before);
    }

    void guardWithoutClean() {
        RepoFixture repo;
        linear(repo);
        repo.write(QStringLiteral("a.txt"), "changed\n");
        repo.write(QStringLiteral("new.txt"), "n\n");
        // Without the clean flag, a modified and an untracked file do not block; with it,
        // kCleanRequired comes back.
        QVERIFY(!m_git.operationGuard(repo.path()).has_value());
        const auto clean = m_git.operationGuard(repo.path(), true);
        QVERIFY(clean.has_value());
        QCOMPARE(clean->stdErr, kCleanRequired);

        // Unmerged entries without a merge head (a conflicting stash pop leaves these).
        RepoFixture conflicted;
        conflicted.makeConflict();
        // Deleting MERGE_HEAD leaves unmerged entries with no operation marker; the guard still
        // refuses, from the index alone.
        QVERIFY(QFile::remove(conflicted.filePath(QStringLiteral(".git/MERGE_HEAD"))));
        const auto refusal = m_git.operationGuard(conflicted.path());
        QVERIFY(refusal.has_value());
        QCOMPARE(refusal->exitCode, 1);
        QCOMPARE(refusal->stdErr, kResolveFirst);
    }

    void revertCreatesACommit() {
        RepoFixture repo;
        const QString second = linear(repo);
        // An 8-character prefix of the hash is enough.
        const GitResult result = m_git.revertCommit(repo.path(), second.left(8));
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(repo.read(QStringLiteral("a.txt")), QByteArray("one\n"));
        // The revert is a new commit on top of second, with git's default subject.
        QCOMPARE(gitText(repo, {"rev-parse", "HEAD~1"}), second);
        QCOMPARE(gitText(repo, {"log", "-1", "--format=%s"}), QStringLiteral("Revert \"second\""));
    }

    void revertMergeAgainstEitherParent_data() {
        QTest::addColumn<int>("mainline");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("kept");
        // Mainline 1 keeps main's side, so the revert removes what the side branch added; mainline
        // 2 removes main.txt instead.
        QTest::newRow("mainline 1 undoes the side branch")
            << 1 << QStringLiteral("side.txt") << QStringLiteral("main.txt");
        QTest::newRow("mainline 2 undoes main")
            << 2 << QStringLiteral("main.txt") << QStringLiteral("side.txt");
    }
    void revertMergeAgainstEitherParent() {
        QFETCH(int, mainline);
        QFETCH(QString, removed);
        QFETCH(QString, kept);
        RepoFixture repo;
        const QString merge = mergeCommit(repo);
        const GitResult result = m_git.revertCommit(repo.path(), merge, mainline);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QVERIFY(!QFile::exists(repo.filePath(removed)));
        QVERIFY(QFile::exists(repo.filePath(kept)));
        // The merge is the revert's parent: a new commit, not a reset.
        QCOMPARE(gitText(repo, {"rev-parse", "HEAD~1"}), merge);
    }

    void conflictingRevertContinueAndAbort() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("x.txt"), "x\n", QStringLiteral("A"));
        // C changes the same line after B, so reverting B conflicts.
        const QString b = repo.commitFile(QStringLiteral("x.txt"), "y\n", QStringLiteral("B"));
        const QString c = repo.commitFile(QStringLiteral("x.txt"), "z\n", QStringLiteral("C"));

        // A conflict is a failed result that leaves REVERT_HEAD and HEAD still at C.
        const GitResult stopped = m_git.revertCommit(repo.path(), b);
        QVERIFY(!stopped.ok());
        QVERIFY(QFile::exists(repo.filePath(QStringLiteral(".git/REVERT_HEAD"))));
        QCOMPARE(repo.head(), c);
        // While it lasts, another revert is refused.
        const auto guard = m_git.operationGuard(repo.path());
        QVERIFY(guard.has_value());
        QCOMPARE(guard->stdErr, kFinishFirst);

        // Abort removes the marker and restores C's tree and content.
        const GitResult aborted = m_git.abortRevert(repo.path());
        QVERIFY2(aborted.ok(), qPrintable(aborted.message()));
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral(".git/REVERT_HEAD"))));
        QCOMPARE(repo.head(), c);
        QCOMPARE(repo.read(QStringLiteral("x.txt")), QByteArray("z\n"));

        // The conflict is made again, resolved and staged. Continue must then commit without an
        // editor, since every editor is set to false.
        QVERIFY(!m_git.revertCommit(repo.path(), b).ok());
        repo.write(QStringLiteral("x.txt"), "resolved\n");
        gitText(repo, {"add", "x.txt"});
        const GitResult done = m_git.continueRevert(repo.path());
        QVERIFY2(done.ok(), qPrintable(done.message()));
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral(".git/REVERT_HEAD"))));
        QCOMPARE(gitText(repo, {"rev-parse", "HEAD~1"}), c);
        QCOMPARE(gitText(repo, {"log", "-1", "--format=%s"}), QStringLiteral("Revert \"B\""));
    }

    // A revert whose conflict is resolved to the state before it leaves nothing to commit; it can
    // still be finished either way, never only abandoned.
    void revertResolvedToNoChange_data() {
        // false runs continueRevert, true runs skipRevert.
        QTest::addColumn<bool>("skip");
        QTest::newRow("continue with an empty commit") << false;
        QTest::newRow("skip") << true;
    }
    void revertResolvedToNoChange() {
        QFETCH(bool, skip);
        RepoFixture repo;
        repo.commitFile(QStringLiteral("x.txt"), "A\n", QStringLiteral("A"));
        const QString b = repo.commitFile(QStringLiteral("x.txt"), "B\n", QStringLiteral("B"));
        const QString c = repo.commitFile(QStringLiteral("x.txt"), "C\n", QStringLiteral("C"));
        QVERIFY(!m_git.revertCommit(repo.path(), b).ok());
        // Resolved back to C's content, so the index equals HEAD and there is nothing to commit.
        repo.write(QStringLiteral("x.txt"), "C\n");
        gitText(repo, {"add", "x.txt"});

        const GitResult result =
            skip ? m_git.skipRevert(repo.path()) : m_git.continueRevert(repo.path());
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral(".git/REVERT_HEAD"))));
        // Either way no marker, unmerged entry or change is left, so even the clean guard passes.
        QVERIFY(!m_git.operationGuard(repo.path(), true).has_value());
        QCOMPARE(repo.read(QStringLiteral("x.txt")), QByteArray("C\n"));
        // Skip leaves HEAD at C with no new commit.
        if (skip) {
            QCOMPARE(repo.head(), c);
            return;
        }
        QCOMPARE(gitText(repo, {"rev-parse", "HEAD~1"}), c);
        // Continue still commits, as an empty commit with no diff from C.
        QCOMPARE(gitText(repo, {"diff", "--stat", "HEAD~1", "HEAD"}), QString());
        // The prepared message, without git's comment lines about the conflict.
        QCOMPARE(gitText(repo, {"log", "-1", "--format=%B"}),
                 QStringLiteral("Revert \"B\"\n\nThis reverts commit %1.").arg(b));
    }

    // exitCode is 1 for the service's own refusals and 128 where git's revision lookup fails.
    void rollbackRefusals_data() {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("exitCode");

        QTest::newRow("detached HEAD") << Scene([](RepoFixture& repo) {
            linear(repo);
            gitText(repo, {"switch", "-q", "--detach", "HEAD"});
            return gitText(repo, {"rev-parse", "HEAD~1"});
        }) << kDetached << 1;
        // The revision does not exist, yet the refusal is kUncommitted: the working folder is
        // checked before the revision is looked up.
        QTest::newRow("modified file, before the commit is looked up")
            << Scene([](RepoFixture& repo) {
                   linear(repo);
                   repo.write(QStringLiteral("a.txt"), "local\n");
                   return QStringLiteral("no-such-revision");
               })
            << kUncommitted << 1;
        // For rollback an untracked file also counts as uncommitted.
        QTest::newRow("untracked file") << Scene([](RepoFixture& repo) {
            linear(repo);
            repo.write(QStringLiteral("new.txt"), "n\n");
            return gitText(repo, {"rev-parse", "HEAD~1"});
        }) << kUncommitted << 1;
        // An unknown name and --all both fail in git's revision lookup, with its message and exit
        // 128, and leave the repository as it was.
        QTest::newRow("unknown revision") << Scene([](RepoFixture& repo) {
            linear(repo);
            return QStringLiteral("no-such-revision");
        }) << QStringLiteral("fatal: Needed a single revision")
                                          << 128;
        QTest::newRow("option as revision") << Scene([](RepoFixture& repo) {
            linear(repo);
            return QStringLiteral("--all");
        }) << QStringLiteral("fatal: Needed a single revision")
                                            << 128;
        // The commit lies on a branch started from HEAD~1, so it is not an ancestor of main.
        QTest::newRow("commit of another branch") << Scene([](RepoFixture& repo) {
            linear(repo);
            gitText(repo, {"switch", "-q", "-c", "other", "HEAD~1"});
            const QString other =
                repo.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("other"));
            gitText(repo, {"switch", "-q", "main"});
            return other;
        }) << kNotInHistory << 1;
        // After the reset, second is ahead of main, not in its history, so moving to it is refused
        // as well.
        QTest::newRow("descendant") << Scene([](RepoFixture& repo) {
            const QString second = linear(repo);
            gitText(repo, {"reset", "-q", "--hard", "HEAD~1"});
            return second;
        }) << kNotInHistory << 1;
        // Resetting to the target would write build/out.txt over the ignored local file at that
        // path.
        QTest::newRow("ignored file in the target tree") << Scene([](RepoFixture& repo) {
            const QString target =
                repo.commitFile(QStringLiteral("build/out.txt"), "old\n", QStringLiteral("first"));
            repo.remove(QStringLiteral("build/out.txt"));
            repo.write(QStringLiteral(".gitignore"), "build/\n");
            repo.commit(QStringLiteral("ignore build"));
            repo.write(QStringLiteral("build/out.txt"), "local\n");
            return target;
        }) << kIgnoredRollback + QStringLiteral("build/out.txt")
                                                         << 1;
        QTest::newRow("ignored file in other case, case ignored") << Scene([](RepoFixture& repo) {
            gitText(repo, {"config", "core.ignorecase", "true"});
            const QString target =
                repo.commitFile(QStringLiteral("build/out.txt"), "old\n", QStringLiteral("first"));
            repo.remove(QStringLiteral("build/out.txt"));
            repo.write(QStringLiteral(".gitignore"), "build/\n");
            repo.commit(QStringLiteral("ignore build"));
            repo.write(QStringLiteral("Build/Out.txt"), "local\n");
            return target;
        }) << kIgnoredRollback + QStringLiteral("Build/Out.txt") << 1;
        // rmdir clears the empty folder so a file named cache can stand where the target tree has
        // a folder.
        QTest::newRow("ignored file where a folder comes back") << Scene([](RepoFixture& repo) {
            const QString target =
                repo.commitFile(QStringLiteral("cache/a.txt"), "old\n", QStringLiteral("first"));
            repo.remove(QStringLiteral("cache/a.txt"));
            QDir(repo.path()).rmdir(QStringLiteral("cache"));
            repo.write(QStringLiteral(".gitignore"), "cache\n");
            repo.commit(QStringLiteral("ignore cache"));
            repo.write(QStringLiteral("cache"), "local\n");
            return target;
        }) << kIgnoredRollback + QStringLiteral("cache") << 1;
    }
    void rollbackRefusals() {
        QFETCH(Scene, scene);
        QFETCH(QString, refusal);
        QFETCH(int, exitCode);
        RepoFixture repo;
        const QString revision = scene(repo);
        const QString before = repo.state();
        // Rollback refusals are compared through message() and with the exit code from the row;
        // the repository must stay as it was.
        const GitResult result = m_git.rollbackToCommit(repo.path(), revision);
        QCOMPARE(result.exitCode, exitCode);
        QCOMPARE(result.message(), refusal);
        QCOMPARE(repo.state(), before);
    }

    void rollbackMovesTheBranch() {
        RepoFixture repo;
        const QString first =
            repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("first"));
        repo.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("second"));
        repo.commitFile(QStringLiteral("a.txt"), "three\n", QStringLiteral("third"));
        // An ignored file that the target tree does not hold is left alone.
        repo.write(QStringLiteral(".git/info/exclude"), "*.log\n");
        // Ignored through info/exclude and absent from the target tree, so the reset leaves it.
        repo.write(QStringLiteral("run.log"), "log\n");

        // The branch moves to first, HEAD stays on main, and the tree is reset: b.txt goes and
        // a.txt is back to one.
        const GitResult result = m_git.rollbackToCommit(repo.path(), first);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(repo.head(), first);
        QCOMPARE(gitText(repo, {"branch", "--show-current"}), QStringLiteral("main"));
        QCOMPARE(repo.read(QStringLiteral("a.txt")), QByteArray("one\n"));
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral("b.txt"))));
        QCOMPARE(repo.read(QStringLiteral("run.log")), QByteArray("log\n"));
    }

    // detail::firstCollision returns the first ignored path that equals a written path or lies
    // above or below one at a / boundary, or nothing.
    void collisionRule_data() {
        QTest::addColumn<QStringList>("ignored");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("expected"); // empty: no collision
        QTest::newRow("same path")
            << QStringList{QStringLiteral("a/b.txt")} << QStringList{QStringLiteral("a/b.txt")}
            << false << QStringLiteral("a/b.txt");
        QTest::newRow("written below ignored")
            << QStringList{QStringLiteral("cache")} << QStringList{QStringLiteral("cache/x/a.txt")}
            << false << QStringLiteral("cache");
        QTest::newRow("ignored below written")
            << QStringList{QStringLiteral("tools/x/local.bin")}
            << QStringList{QStringLiteral("tools")} << false << QStringLiteral("tools/x/local.bin");
        // A shared prefix without a separator, like cache and cache2/a, is no collision either
        // way.
        QTest::newRow("written path shares a prefix")
            << QStringList{QStringLiteral("cache")}
            << QStringList{QStringLiteral("cache2/a"), QStringLiteral("cache.txt"),
                           QStringLiteral("cach")}
            << false << QString();
        QTest::newRow("ignored path shares a prefix")
            << QStringList{QStringLiteral("cache2/a"), QStringLiteral("cache.txt")}
            << QStringList{QStringLiteral("cache")} << false << QString();
        QTest::newRow("case differs, case matters")
            << QStringList{QStringLiteral("Build/Out.txt")}
            << QStringList{QStringLiteral("build/out.txt")} << false << QString();
        QTest::newRow("case differs, case ignored") << QStringList{QStringLiteral("Build/Out.txt")}
                                                    << QStringList{QStringLiteral("build/out.txt")}
                                                    << true << QStringLiteral("Build/Out.txt");
        // z matches nothing and a equals a written path; b/c is below written b but comes later,
        // so a is returned by ignored order.
        QTest::newRow("first in the ignored order")
            << QStringList{QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("b/c")}
            << QStringList{QStringLiteral("b"), QStringLiteral("a")} << false
            << QStringLiteral("a");
        // Empty paths are skipped on both sides, so an empty ignored path does not match an empty
        // written one.
        QTest::newRow("empty paths never collide") << QStringList{QString(), QStringLiteral("x")}
                                                   << QStringList{QString()} << false << QString();
    }
    void collisionRule() {
        QFETCH(QStringList, ignored);
        QFETCH(QStringList, written);
        QFETCH(bool, ignoreCase);
        QFETCH(QString, expected);
        // value_or maps no collision to an empty string, matching the empty expected column.
        QCOMPARE(detail::firstCollision(ignored, written, ignoreCase).value_or(QString()),
                 expected);
    }
};

QTEST_GUILESS_MAIN(RevertRollbackTest)
#include "tst_revert_rollback.moc"
