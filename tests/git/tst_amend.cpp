// Amending the last commit on real repositories, and what amending would rewrite.

#include "git/GitError.h"
#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

// Each test builds its own RepoFixture, so rows and tests share no repository; only this
// GitService is shared between them.
class AmendTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;

private slots:
    // Runs once before every test, so all git calls made here and inside GitService see the
    // environment test::isolateEnvironment sets up.
    void initTestCase() { test::isolateEnvironment(); }

    // Two cases: amending with b.txt's new text staged, so the commit's content changes too, and
    // amending with it only in the working tree, so only the message changes.
    void replacesHead_data() {
        QTest::addColumn<bool>("stageChange");
        QTest::newRow("with a staged change") << true;
        QTest::newRow("message only") << false;
    }

    void replacesHead() {
        QFETCH(bool, stageChange);
        RepoFixture repo;
        const QString base = repo.commitFile("a.txt", "one\n", "base");
        const QString old = repo.commitFile("b.txt", "two\n", "second");
        repo.write("b.txt", "two, amended\n");
        if (stageChange)
            repo.git({"add", "b.txt"});

        const GitResult result = m_git.amendCommit(repo.path(), "second, better\n\nWith a body.");
        QVERIFY2(result.ok(), qPrintable(result.message()));
        // A true amend replaces HEAD rather than adding to it: the hash differs, the parent is
        // still base, and the history still counts two commits (base plus the amended one).
        QVERIFY(repo.head() != old);
        QCOMPARE(repo.git({"rev-parse", "HEAD^"}).trimmed(), base);
        QCOMPARE(repo.git({"rev-list", "--count", "HEAD"}).trimmed(), QStringLiteral("2"));
        QCOMPARE(m_git.amendState(repo.path()).message,
                 QStringLiteral("second, better\n\nWith a body."));
        // The amended commit takes b.txt from the index: "two, amended\n" when it was staged, the
        // old "two\n" when it was not.
        QCOMPARE(repo.git({"show", "HEAD:b.txt"}),
                 stageChange ? QStringLiteral("two, amended\n") : QStringLiteral("two\n"));
        // What was not staged stays in the working tree.
        QCOMPARE(repo.read("b.txt"), QByteArray("two, amended\n"));
    }

    // history lists the steps warnings() replays: "merge" and "pushed" anywhere, and a trailing
    // "local", each switch on one block of setup.
    void warnings_data() {
        QTest::addColumn<QString>("history");
        QTest::addColumn<bool>("published");
        QTest::addColumn<bool>("merge");
        QTest::newRow("local commit") << "local" << false << false;
        QTest::newRow("pushed to its upstream") << "pushed" << true << false;
        // HEAD is a new commit past the pushed one, so it is not published even though an upstream
        // exists.
        QTest::newRow("a new commit after the push") << "pushed, then local" << false << false;
        QTest::newRow("a merge commit") << "merge" << false << true;
        QTest::newRow("a pushed merge commit") << "pushed merge" << true << true;
    }

    void warnings() {
        QFETCH(QString, history);
        QFETCH(bool, published);
        QFETCH(bool, merge);
        RepoFixture remote(false);
        // The bare remote starts on main so that pushing main creates the matching branch there.
        remote.git({"init", "--bare", "-q", "--initial-branch=main"});
        RepoFixture repo;
        repo.commitFile("a.txt", "one\n", "base");
        if (history.contains(u"merge")) {
            repo.git({"checkout", "-q", "-b", "side"});
            repo.commitFile("side.txt", "side\n", "side");
            repo.git({"checkout", "-q", "main"});
            repo.commitFile("main.txt", "main\n", "main");
            repo.git({"merge", "-q", "--no-ff", "-m", "Merge side", "side"});
        }
        if (history.contains(u"pushed")) {
            repo.git({"remote", "add", "origin", remote.path()});
            repo.git({"push", "-q", "-u", "origin", "main"});
        }
        // Matches both "local" and "pushed, then local"; in the "local" row HEAD becomes a plain
        // unpublished commit.
        if (history.endsWith(u"local"))
            repo.commitFile("later.txt", "later\n", "later");

        const AmendState state = m_git.amendState(repo.path());
        QCOMPARE(state.published, published);
        QCOMPARE(state.merge, merge);
    }

    // The no-commit case fails in two ways: amendState throws GitError, while amendCommit returns
    // a failed GitResult carrying a fixed refusal text in stdErr.
    void refusedWithoutACommitOrMidMerge() {
        RepoFixture empty;
        QVERIFY_THROWS_EXCEPTION(GitError, m_git.amendState(empty.path()));
        const GitResult none = m_git.amendCommit(empty.path(), "message");
        QVERIFY(!none.ok());
        QCOMPARE(none.stdErr, QStringLiteral("Исправлять нечего: коммитов ещё нет."));

        RepoFixture repo;
        repo.makeConflict();
        // The snapshot shows that a refused amend in the middle of a merge changes nothing.
        const QString before = repo.state();
        QVERIFY(!m_git.amendCommit(repo.path(), "message").ok());
        QCOMPARE(repo.state(), before);
    }
};

QTEST_MAIN(AmendTest)
#include "tst_amend.moc"
