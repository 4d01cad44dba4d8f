// Rebases, `git am` and cherry-picks that git stopped in the middle of: what the snapshot says
// about them, and continuing, skipping or abandoning them, on real repositories.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "support/RepoFixture.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

Q_DECLARE_METATYPE(SequenceFiles)
Q_DECLARE_METATYPE(std::optional<SequenceState>)

namespace {

using Kind = SequenceState::Kind;

// main: base, "ours 1" (a.txt), "ours 2" (b.txt); upstream: base, "theirs 1" (a.txt),
// "theirs 2" (c.txt). Both sides change the one line of a.txt.
struct Scene {
    RepoFixture repo;
    QTemporaryDir patches;
    QString base, ours2, upstream;

    Scene() {
        base = repo.commitFile("a.txt", "base\n", "base");
        repo.git({"switch", "-q", "-c", "upstream"});
        repo.commitFile("a.txt", "theirs\n", "theirs 1");
        upstream = repo.commitFile("c.txt", "c\n", "theirs 2");
        repo.git({"switch", "-q", "main"});
        repo.commitFile("a.txt", "ours\n", "ours 1");
        ours2 = repo.commitFile("b.txt", "b\n", "ours 2");
    }

    // Starts the operation `how` names; it stops on the conflict in a.txt.
    void start(const QString& how) {
        if (how == "rebase") {
            repo.git({"rebase", "upstream"});
        } else if (how == "interactive rebase") {
            repo.git({"-c", "sequence.editor=:", "rebase", "-i", "upstream"});
        } else if (how == "apply rebase") {
            repo.git({"rebase", "--apply", "upstream"});
        } else if (how == "cherry-pick") {
            repo.git({"cherry-pick", "upstream~1"});
        } else if (how == "am") {
            repo.git({"format-patch", "-q", "-2", "upstream", "-o", patches.path()});
            repo.git({"am", "-q", "--3way", patches.filePath("0001-theirs-1.patch"),
                      patches.filePath("0002-theirs-2.patch")});
        }
    }

    QString subject(const QString& revision) {
        return repo.git({"log", "-1", "--format=%s", revision}).trimmed();
    }
};

} // namespace

class SequenceTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;

    // How each operation is started, the state it stops in, and what it commits once the
    // conflict is resolved and it goes on: the subjects from HEAD down to `below` (a hash of
    // the scene: "ours 2" or "upstream").
    static void addOperations() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<SequenceState>("stopped");
        QTest::addColumn<QStringList>("committed");
        QTest::addColumn<QString>("below");
        const QStringList rebased{"ours 2", "ours 1"};
        for (const char* how : {"rebase", "interactive rebase", "apply rebase"}) {
            QTest::newRow(how) << QString(how) << SequenceState{Kind::Rebase, 1, 2, "main"}
                               << rebased << QString("upstream");
        }
        QTest::newRow("cherry-pick")
            << QString("cherry-pick") << SequenceState{Kind::CherryPick, 0, 0, {}}
            << QStringList{"theirs 1"} << QString("ours 2");
        QTest::newRow("am") << QString("am") << SequenceState{Kind::Am, 1, 2, {}}
                            << QStringList{"theirs 2", "theirs 1"} << QString("ours 2");
    }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        // Continuing must not ask for a message: an editor that fails makes it fail.
        qputenv("GIT_EDITOR", "false");
    }

    void parsedFromGitsFiles_data() {
        QTest::addColumn<SequenceFiles>("files");
        QTest::addColumn<std::optional<SequenceState>>("state");
        const std::optional<SequenceState> none;

        SequenceFiles merge;
        merge.rebaseMerge = true;
        merge.msgnum = "2\n";
        merge.end = "5\n";
        merge.headName = "refs/heads/feature/x\n";
        QTest::newRow("rebase") << merge
                                << std::optional(SequenceState{Kind::Rebase, 2, 5, "feature/x"});
        SequenceFiles early = merge;
        early.msgnum.clear();
        early.end.clear();
        early.headName = "detached HEAD\n";
        early.done = "pick 1a2b3c4 one\n";
        early.todo = "# comment\npick 2b3c4d5 two\n\nexec make\n";
        QTest::newRow("rebase before its counters, detached")
            << early << std::optional(SequenceState{Kind::Rebase, 1, 3, {}});
        SequenceFiles apply;
        apply.rebaseApply = true;
        apply.next = "3";
        apply.last = "4";
        apply.applyHeadName = "refs/heads/main";
        QTest::newRow("apply rebase")
            << apply << std::optional(SequenceState{Kind::Rebase, 3, 4, "main"});
        SequenceFiles am = apply;
        am.applying = true;
        QTest::newRow("am") << am << std::optional(SequenceState{Kind::Am, 3, 4, {}});
        SequenceFiles pick;
        pick.cherryPickHead = true;
        QTest::newRow("cherry-pick")
            << pick << std::optional(SequenceState{Kind::CherryPick, 0, 0, {}});
        SequenceFiles picks;
        picks.sequencerTodo = "pick 1a2b3c4 one\npick 2b3c4d5 two\n";
        QTest::newRow("picks after a manual commit")
            << picks << std::optional(SequenceState{Kind::CherryPick, 0, 0, {}});
        SequenceFiles reverts;
        reverts.sequencerTodo = "revert 1a2b3c4 one\n";
        QTest::newRow("reverts are no cherry-pick") << reverts << none;
        SequenceFiles inRebase = merge;
        inRebase.cherryPickHead = true;
        QTest::newRow("a pick inside a rebase")
            << inRebase << std::optional(SequenceState{Kind::Rebase, 2, 5, "feature/x"});
        SequenceFiles garbled = merge;
        garbled.msgnum = "two";
        garbled.end = "-1";
        QTest::newRow("counters git did not write")
            << garbled << std::optional(SequenceState{Kind::Rebase, 0, 0, "feature/x"});
        QTest::newRow("nothing") << SequenceFiles() << none;
    }
    void parsedFromGitsFiles() {
        QFETCH(SequenceFiles, files);
        QFETCH(std::optional<SequenceState>, state);
        QCOMPARE(parse::sequenceState(files), state);
    }

    // Stopped on a conflict: reported, refused to go on until it is resolved, then finished.
    void resolvedAndContinued_data() { addOperations(); }
    void resolvedAndContinued() {
        QFETCH(QString, how);
        QFETCH(SequenceState, stopped);
        QFETCH(QStringList, committed);
        QFETCH(QString, below);
        Scene scene;
        RepoFixture& repo = scene.repo;
        scene.start(how);

        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.sequence, std::optional(stopped));
        QVERIFY(snapshot.hasConflicts());
        QVERIFY(!snapshot.mergeInProgress);
        QVERIFY(m_git.operationGuard(repo.path()).has_value());

        const QString before = repo.state();
        const GitResult early = m_git.continueSequence(repo.path());
        QCOMPARE(early.exitCode, 1);
        QCOMPARE(early.message(), engineText(textKey::resolveConflictsFirst));
        QCOMPARE(repo.state(), before);

        repo.write("a.txt", "resolved\n");
        repo.git({"add", "a.txt"});
        const GitResult continued = m_git.continueSequence(repo.path());
        QVERIFY2(continued.ok(), qPrintable(continued.message()));

        QVERIFY(!m_git.load(repo.path()).sequence);
        QVERIFY(!repo.state().contains("marker: "));
        QCOMPARE(repo.git({"branch", "--show-current"}).trimmed(), QString("main"));
        QCOMPARE(repo.read("a.txt"), QByteArray("resolved\n"));
        for (qsizetype i = 0; i < committed.size(); ++i)
            QCOMPARE(scene.subject(QString("HEAD~%1").arg(i)), committed.at(i));
        QCOMPARE(repo.git({"rev-parse", QString("HEAD~%1").arg(committed.size())}).trimmed(),
                 below == "upstream" ? scene.upstream : scene.ours2);
    }

    // Abandoned: everything is as before the operation started.
    void aborted_data() { addOperations(); }
    void aborted() {
        QFETCH(QString, how);
        QFETCH(SequenceState, stopped);
        Scene scene;
        RepoFixture& repo = scene.repo;
        const QString before = repo.state();
        scene.start(how);
        QCOMPARE(m_git.load(repo.path()).sequence, std::optional(stopped));

        const GitResult aborted = m_git.abortSequence(repo.path());
        QVERIFY2(aborted.ok(), qPrintable(aborted.message()));
        QVERIFY(!m_git.load(repo.path()).sequence);
        QCOMPARE(repo.head(), scene.ours2);
        QCOMPARE(repo.state(), before);
    }

    // Skipping the conflicted step leaves its commit out and goes on with the next.
    void skippedStep() {
        Scene scene;
        RepoFixture& repo = scene.repo;
        scene.start("rebase");
        const GitResult skipped = m_git.skipSequence(repo.path());
        QVERIFY2(skipped.ok(), qPrintable(skipped.message()));
        QVERIFY(!m_git.load(repo.path()).sequence);
        QCOMPARE(repo.read("a.txt"), QByteArray("theirs\n"));
        QCOMPARE(scene.subject("HEAD"), QString("ours 2"));
        QCOMPARE(repo.git({"rev-parse", "HEAD~1"}).trimmed(), scene.upstream);
    }

    // Going on from the first conflict runs into the second: the result says so, and the snapshot
    // shows the next step.
    void stopsAgainOnTheNextConflict_data() {
        QTest::addColumn<bool>("skip");
        QTest::newRow("continued") << false;
        QTest::newRow("skipped") << true;
    }
    void stopsAgainOnTheNextConflict() {
        QFETCH(bool, skip);
        RepoFixture repo;
        repo.write("a.txt", "base\n");
        repo.commitFile("c.txt", "base\n", "base");
        repo.git({"switch", "-q", "-c", "upstream"});
        repo.write("a.txt", "theirs\n");
        repo.commitFile("c.txt", "theirs\n", "theirs");
        repo.git({"switch", "-q", "main"});
        repo.commitFile("a.txt", "ours\n", "ours 1");
        repo.commitFile("c.txt", "ours\n", "ours 2");
        repo.git({"rebase", "upstream"});
        QCOMPARE(m_git.load(repo.path()).sequence,
                 std::optional(SequenceState{Kind::Rebase, 1, 2, "main"}));

        if (!skip) {
            repo.write("a.txt", "resolved\n");
            repo.git({"add", "a.txt"});
        }
        const GitResult result =
            skip ? m_git.skipSequence(repo.path()) : m_git.continueSequence(repo.path());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.message(), engineText(textKey::sequenceStoppedOnConflicts));
        QVERIFY2(result.stdOut.contains("c.txt"), qPrintable(result.stdOut));
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.sequence, std::optional(SequenceState{Kind::Rebase, 2, 2, "main"}));
        QCOMPARE(snapshot.changes.size(), 1);
        QCOMPARE(snapshot.changes.first().path, QString("c.txt"));
        QVERIFY(snapshot.changes.first().conflicted());
    }

    // An "edit" of an interactive rebase stops with nothing to resolve, on the commit it names.
    void stopWithoutConflict() {
        Scene scene;
        RepoFixture& repo = scene.repo;
        repo.git({"-c", "sequence.editor=sed -i 2s/^pick/edit/", "rebase", "-i", scene.base});
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.sequence, std::optional(SequenceState{Kind::Rebase, 2, 2, "main"}));
        QVERIFY(!snapshot.hasConflicts());
        QCOMPARE(repo.head(), scene.ours2);

        const GitResult continued = m_git.continueSequence(repo.path());
        QVERIFY2(continued.ok(), qPrintable(continued.message()));
        QVERIFY(!m_git.load(repo.path()).sequence);
        QCOMPARE(repo.head(), scene.ours2);
    }

    void nothingToGoOnWith_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("continue") << 0;
        QTest::newRow("skip") << 1;
        QTest::newRow("abort") << 2;
    }
    void nothingToGoOnWith() {
        QFETCH(int, operation);
        Scene scene;
        RepoFixture& repo = scene.repo;
        const QString before = repo.state();
        const GitResult result = operation == 0   ? m_git.continueSequence(repo.path())
                                 : operation == 1 ? m_git.skipSequence(repo.path())
                                                  : m_git.abortSequence(repo.path());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.message(), engineText(textKey::noSequenceInProgress));
        QCOMPARE(repo.state(), before);
    }
};

QTEST_GUILESS_MAIN(SequenceTest)
#include "tst_sequence.moc"
