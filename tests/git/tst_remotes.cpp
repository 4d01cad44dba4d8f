#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

using namespace corvant;
using corvant::test::RepoFixture;

// Push, forced push, pull and fetch against bare repositories in temporary folders.
class RemotesTest : public QObject {
    Q_OBJECT

private:
    GitService m_service;

    static std::unique_ptr<RepoFixture> bareRepository() {
        auto bare = std::make_unique<RepoFixture>(false);
        bare->git({"init", "-q", "--bare", "--initial-branch=main"});
        return bare;
    }

    // The commit a branch points at in a repository; empty when it has no such branch.
    static QString branchIn(RepoFixture& repo, const QString& branch) {
        QProcess process;
        process.setWorkingDirectory(repo.path());
        process.start("git", {"rev-parse", "--verify", "--quiet", "refs/heads/" + branch});
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    static QString upstreamOf(RepoFixture& repo, const QString& branch) {
        QProcess process;
        process.setWorkingDirectory(repo.path());
        process.start("git", {"rev-parse", "--abbrev-ref", branch + "@{upstream}"});
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void pushChoosesRemote_data() {
        QTest::addColumn<QStringList>("remotes");
        QTest::addColumn<QString>("configured"); // branch.feature.remote
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("expected"); // remote pushed to; empty: refused
        QTest::addColumn<QString>("refusal");

        const QString noUpstream = "У этой ветки нет upstream. Добавьте удалённый репозиторий "
                                   "origin или настройте upstream вручную.";
        const QString noUpstreamForced =
            "Для безопасной принудительной отправки настройте upstream или remote origin.";
        QTest::newRow("origin among two")
            << QStringList{"mirror", "origin"} << "" << false << "origin"
            << "";
        QTest::newRow("origin among two, forced")
            << QStringList{"mirror", "origin"} << "" << true << "origin"
            << "";
        QTest::newRow("single remote of another name")
            << QStringList{"upstreamhost"} << "" << false << "upstreamhost"
            << "";
        QTest::newRow("configured remote wins over origin")
            << QStringList{"origin", "mirror"} << "mirror" << false << "mirror"
            << "";
        QTest::newRow("two remotes without origin")
            << QStringList{"alpha", "beta"} << "" << false << "" << noUpstream;
        QTest::newRow("two remotes without origin, forced")
            << QStringList{"alpha", "beta"} << "" << true << "" << noUpstreamForced;
        QTest::newRow("no remote at all") << QStringList{} << "" << false << "" << noUpstream;
    }
    void pushChoosesRemote() {
        QFETCH(QStringList, remotes);
        QFETCH(QString, configured);
        QFETCH(bool, force);
        QFETCH(QString, expected);
        QFETCH(QString, refusal);

        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"switch", "-q", "-c", "feature"});
        const QString head = repo.commitFile("b.txt", "b\n", "second");
        std::map<QString, std::unique_ptr<RepoFixture>> bares;
        for (const QString& name : remotes) {
            bares[name] = bareRepository();
            repo.git({"remote", "add", name, bares[name]->path()});
        }
        if (!configured.isEmpty())
            repo.git({"config", "branch.feature.remote", configured});

        const GitResult result =
            force ? m_service.forcePushWithLease(repo.path()) : m_service.push(repo.path());
        if (expected.isEmpty()) {
            QCOMPARE(result.exitCode, 1);
            QCOMPARE(result.stdErr, refusal);
        } else {
            QVERIFY2(result.ok(), qPrintable(result.message()));
            QCOMPARE(upstreamOf(repo, "feature"), expected + "/feature");
        }
        for (const auto& [name, bare] : bares)
            QCOMPARE(branchIn(*bare, "feature"), name == expected ? head : QString());
    }

    void pushRefusesDetachedHead() {
        RepoFixture repo;
        const QString first = repo.commitFile("a.txt", "a\n", "first");
        auto origin = bareRepository();
        repo.git({"remote", "add", "origin", origin->path()});
        repo.git({"switch", "-q", "--detach", first});
        for (bool force : {false, true}) {
            const GitResult result =
                force ? m_service.forcePushWithLease(repo.path()) : m_service.push(repo.path());
            QCOMPARE(result.exitCode, 1);
            QCOMPARE(result.stdErr,
                     "Нельзя отправить изменения: сначала переключитесь на локальную ветку.");
        }
        QVERIFY(branchIn(*origin, "main").isEmpty());
    }

    // A branch with an upstream is pushed there; a rewritten one is rejected until the forced
    // push, and the lease stops a forced push over work the repository has not seen.
    void rewrittenHistoryNeedsForcedPush() {
        auto origin = bareRepository();
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"remote", "add", "origin", origin->path()});
        QVERIFY(m_service.push(repo.path()).ok());
        const QString second = repo.commitFile("a.txt", "b\n", "second");
        QVERIFY(m_service.push(repo.path()).ok()); // plain push along the upstream
        QCOMPARE(branchIn(*origin, "main"), second);

        repo.git({"commit", "-q", "--amend", "-m", "second, rewritten"});
        const QString rewritten = repo.head();
        const GitResult rejected = m_service.push(repo.path());
        QVERIFY(!rejected.ok());
        QVERIFY2(rejected.message().contains("rejected"), qPrintable(rejected.message()));
        QCOMPARE(branchIn(*origin, "main"), second);

        const GitResult forced = m_service.forcePushWithLease(repo.path());
        QVERIFY2(forced.ok(), qPrintable(forced.message()));
        QCOMPARE(branchIn(*origin, "main"), rewritten);

        // Someone else pushes; our remote-tracking branch is now stale.
        RepoFixture other(false);
        other.git({"clone", "-q", origin->path(), "."});
        const QString theirs = other.commitFile("c.txt", "c\n", "theirs");
        other.git({"push", "-q", "origin", "main"});
        repo.git({"commit", "-q", "--amend", "-m", "rewritten again"});
        const GitResult leased = m_service.forcePushWithLease(repo.path());
        QVERIFY(!leased.ok());
        QCOMPARE(branchIn(*origin, "main"), theirs);
    }

    // The forced push that publishes a rollback goes through; one that would remove commits
    // the repository only fetched, never had in its branch, is refused by git and changes
    // nothing on the remote.
    void forcedPushNeedsTheRemoteInTheBranchsPast() {
        auto origin = bareRepository();
        RepoFixture repo;
        const QString first = repo.commitFile("a.txt", "a\n", "first");
        repo.git({"remote", "add", "origin", origin->path()});
        QVERIFY(m_service.push(repo.path()).ok());
        repo.commitFile("a.txt", "b\n", "second");
        QVERIFY(m_service.push(repo.path()).ok());

        QVERIFY(m_service.rollbackToCommit(repo.path(), first).ok());
        const GitResult published = m_service.forcePushWithLease(repo.path());
        QVERIFY2(published.ok(), qPrintable(published.message()));
        QCOMPARE(branchIn(*origin, "main"), first);

        // Someone else builds on the remote; a fetch moves origin/main to their commit, so the
        // lease alone would be satisfied.
        RepoFixture other(false);
        other.git({"clone", "-q", origin->path(), "."});
        const QString theirs = other.commitFile("c.txt", "c\n", "theirs");
        other.git({"push", "-q", "origin", "main"});
        repo.commitFile("a.txt", "mine\n", "mine");
        QVERIFY(m_service.fetch(repo.path()).ok());
        QCOMPARE(repo.git({"rev-parse", "origin/main"}).trimmed(), theirs);

        const GitResult forced = m_service.forcePushWithLease(repo.path());
        QVERIFY(!forced.ok());
        QCOMPARE(branchIn(*origin, "main"), theirs);
    }

    // Before git 2.30 the forced push cannot be made safe; it is refused without a push.
    void forcedPushNeedsGit230() {
        QTemporaryDir folder;
        const QString log = folder.filePath("git.log");
        QFile script(folder.filePath("git"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "echo \"$@\" >> \"" +
                     log.toUtf8() +
                     "\"\n"
                     "if [ \"$1\" = --version ]; then echo 'git version 2.29.3'; exit 0; fi\n"
                     "exit 1\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", folder.path().toUtf8());
        GitService old;
        const GitResult result = old.forcePushWithLease(folder.path());
        qputenv("PATH", path);

        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdErr, "Для безопасной принудительной отправки нужен Git 2.30 или новее. "
                                "Обновите Git и повторите.");
        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        for (const QByteArray& line : calls.readAll().split('\n'))
            QVERIFY2(line.isEmpty() || line == "--version", line.constData());
    }

    // Whether a rejected push may be answered with a forced push, and what it would remove.
    void forcePushCheck_data() {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("rewritten");
        QTest::addColumn<QStringList>("dropped"); // subjects, newest first
        QTest::newRow("rolled back") << "rollback" << true << QStringList{"third", "second"};
        QTest::newRow("last commit amended") << "amend" << true << QStringList{"third"};
        QTest::newRow("remote has work never fetched into the branch")
            << "diverged" << false << QStringList{};
        QTest::newRow("only ahead") << "ahead" << false << QStringList{};
        QTest::newRow("detached HEAD") << "detached" << false << QStringList{};
    }
    void forcePushCheck() {
        QFETCH(QString, scene);
        QFETCH(bool, rewritten);
        QFETCH(QStringList, dropped);
        auto origin = bareRepository();
        RepoFixture repo;
        const QString first = repo.commitFile("a.txt", "1\n", "first");
        repo.commitFile("a.txt", "2\n", "second");
        repo.commitFile("a.txt", "3\n", "third");
        repo.git({"remote", "add", "origin", origin->path()});
        QVERIFY(m_service.push(repo.path()).ok());
        if (scene == "rollback") {
            QVERIFY(m_service.rollbackToCommit(repo.path(), first).ok());
        } else if (scene == "amend") {
            repo.git({"commit", "-q", "--amend", "-m", "third, again"});
        } else if (scene == "diverged") {
            RepoFixture other(false);
            other.git({"clone", "-q", origin->path(), "."});
            other.commitFile("b.txt", "b\n", "theirs");
            other.git({"push", "-q", "origin", "main"});
            repo.commitFile("c.txt", "c\n", "mine");
            repo.git({"fetch", "-q"});
        } else if (scene == "ahead") {
            repo.commitFile("c.txt", "c\n", "mine");
        } else if (scene == "detached") {
            repo.git({"switch", "-q", "--detach", first});
        }

        const GitForcePushCheck check = m_service.checkForcePush(repo.path());
        QCOMPARE(check.rewritten, rewritten);
        QStringList subjects;
        for (const GitCommit& commit : check.dropped) {
            subjects << commit.subject;
            QCOMPARE(repo.git({"rev-parse", commit.hash}).trimmed(), commit.hash);
        }
        QCOMPARE(subjects, dropped);
        QCOMPARE(check.droppedCount, dropped.size());
    }

    // Behind only: a fast-forward. Diverged, with nothing configured: a merge of both sides.
    void pullFastForwardsOrMerges() {
        auto origin = bareRepository();
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"remote", "add", "origin", origin->path()});
        QVERIFY(m_service.push(repo.path()).ok());

        RepoFixture other(false);
        other.git({"clone", "-q", origin->path(), "."});
        const QString theirs = other.commitFile("b.txt", "b\n", "theirs");
        other.git({"push", "-q", "origin", "main"});

        const GitResult forward = m_service.pull(repo.path());
        QVERIFY2(forward.ok(), qPrintable(forward.message()));
        QCOMPARE(repo.head(), theirs);

        const QString again = other.commitFile("c.txt", "c\n", "theirs again");
        other.git({"push", "-q", "origin", "main"});
        const QString ours = repo.commitFile("d.txt", "d\n", "ours");
        const GitResult diverged = m_service.pull(repo.path());
        QVERIFY2(diverged.ok(), qPrintable(diverged.message()));
        QCOMPARE(repo.git({"rev-list", "--parents", "-n", "1", "HEAD"}).trimmed(),
                 repo.head() + " " + ours + " " + again);
        QVERIFY(!QFile::exists(repo.filePath(".git/MERGE_HEAD")));
        QCOMPARE(repo.read("c.txt"), QByteArray("c\n"));
    }

    // Git refuses such a name in `git remote add`, but a hand-edited config can hold one.
    void remoteNameWithSpaceIsListedWhole() {
        auto origin = bareRepository();
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"config", "remote.my remote.url", origin->path()});
        repo.git({"remote", "add", "plain", origin->path()});
        const RepositorySnapshot snapshot = m_service.load(repo.path());
        QCOMPARE(snapshot.remoteNames, (QStringList{"my remote", "plain"}));
        QCOMPARE(snapshot.remotes,
                 (QStringList{"my remote · " + origin->path(), "plain · " + origin->path()}));
    }

    void fetchAllPrunes() {
        auto origin = bareRepository();
        auto mirror = bareRepository();
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"remote", "add", "origin", origin->path()});
        repo.git({"remote", "add", "mirror", mirror->path()});
        repo.git({"push", "-q", "origin", "main", "main:gone"});

        RepoFixture other(false);
        other.git({"clone", "-q", mirror->path(), "."});
        const QString theirs = other.commitFile("b.txt", "b\n", "on the mirror");
        other.git({"push", "-q", "origin", "HEAD:main"});
        origin->git({"branch", "-D", "gone"});
        repo.git({"fetch", "-q", "origin"}); // a plain fetch keeps the stale branch
        QVERIFY(repo.git({"branch", "-r"}).contains("origin/gone"));

        const GitResult fetched = m_service.fetch(repo.path());
        QVERIFY2(fetched.ok(), qPrintable(fetched.message()));
        const QString remoteBranches = repo.git({"branch", "-r"});
        QVERIFY2(!remoteBranches.contains("origin/gone"), qPrintable(remoteBranches));
        QCOMPARE(repo.git({"rev-parse", "mirror/main"}).trimmed(), theirs);
    }

    // Credentials in a remote URL never reach the result, stdout included.
    void remoteFailureHidesCredentials() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"remote", "add", "origin", "https://alice:s3cr3t@127.0.0.1:1/r.git"});
        for (const GitResult& result : {m_service.push(repo.path()), m_service.fetch(repo.path()),
                                        m_service.pull(repo.path())}) {
            QVERIFY(!result.ok());
            for (const QString& text : {result.stdOut, result.stdErr, result.message()})
                QVERIFY2(!text.contains("s3cr3t") && !text.contains("alice"), qPrintable(text));
        }
    }
};

QTEST_GUILESS_MAIN(RemotesTest)
#include "tst_remotes.moc"
