#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QDir>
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

    void pullIsFastForwardOnly() {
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
        QVERIFY(!diverged.ok());
        QVERIFY(!diverged.message().isEmpty());
        QCOMPARE(repo.head(), ours); // no merge commit
        QVERIFY(!QFile::exists(repo.filePath(".git/MERGE_HEAD")));
        QVERIFY(!QFile::exists(repo.filePath("c.txt")));
        QVERIFY(!again.isEmpty());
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
