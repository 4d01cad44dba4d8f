// The remote-tracking branches a merge can take: parsed from for-each-ref, and read into the
// snapshot of a real clone.

#include "git/GitService.h"
#include "git/RemoteBranches.h"
#include "support/RepoFixture.h"

#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

class RemoteBranchesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void parsed_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("names");
        const QChar nul(0);
        QTest::newRow("branches in order")
            << QString("origin/main" + QString(nul) + "\nupstream/dev" + nul + "\n")
            << QStringList{"origin/main", "upstream/dev"};
        QTest::newRow("a remote's HEAD is left out")
            << QString("origin/HEAD" + QString(nul) + "refs/remotes/origin/main\norigin/main" +
                       nul + "\n")
            << QStringList{"origin/main"};
        QTest::newRow("a name that was not UTF-8 is left out")
            << QString("origin/caf\ufffd" + QString(nul) + "\norigin/main" + nul + "\n")
            << QStringList{"origin/main"};
        QTest::newRow("nothing") << QString() << QStringList();
    }
    void parsed() {
        QFETCH(QString, output);
        QFETCH(QStringList, names);
        QCOMPARE(parse::remoteBranches(output), names);
    }

    // Fetched branches of two remotes, the remote's HEAD, and a local branch that takes the short
    // name of a remote one: git's own unambiguous names, which merge takes as they are.
    void snapshotOfAClone() {
        RepoFixture origin;
        origin.commitFile("a.txt", "a\n", "first");
        origin.git({"branch", "feature"});
        RepoFixture repo(false);
        repo.git({"clone", "-q", origin.path(), "."});
        repo.git({"remote", "add", "mirror", origin.path()});
        repo.git({"fetch", "-q", "mirror"});
        repo.git({"branch", "origin/feature", "main"});

        GitService git;
        const RepositorySnapshot snapshot = git.load(repo.path());
        QCOMPARE(snapshot.remoteBranches, (QStringList{"mirror/feature", "mirror/main",
                                                       "remotes/origin/feature", "origin/main"}));
        const GitResult merged = git.merge(repo.path(), "remotes/origin/feature");
        QVERIFY2(merged.ok(), qPrintable(merged.message()));
    }
};

QTEST_GUILESS_MAIN(RemoteBranchesTest)
#include "tst_remote_branches.moc"
