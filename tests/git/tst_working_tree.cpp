// Staging, unstaging and committing on real repositories.

#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

class WorkingTreeTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;

    static QString status(RepoFixture& repo) {
        return repo.git({QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                         QStringLiteral("--untracked-files=all")});
    }

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void unstageWithoutCommits() {
        RepoFixture repo;
        repo.write(QStringLiteral("a.txt"), "one\n");
        repo.write(QStringLiteral("b.txt"), "two\n");
        QVERIFY(m_git.stageAll(repo.path()).ok());
        QVERIFY(!m_git.hasHead(repo.path()));
        QCOMPARE(status(repo), QStringLiteral("A  a.txt\nA  b.txt\n"));

        const GitResult one = m_git.unstageFile(repo.path(), QStringLiteral("a.txt"));
        QVERIFY2(one.ok(), qPrintable(one.message()));
        QCOMPARE(status(repo), QStringLiteral("A  b.txt\n?? a.txt\n"));
        QCOMPARE(repo.read(QStringLiteral("a.txt")), QByteArray("one\n"));

        const GitResult all = m_git.unstageAll(repo.path());
        QVERIFY2(all.ok(), qPrintable(all.message()));
        QCOMPARE(status(repo), QStringLiteral("?? a.txt\n?? b.txt\n"));
        QCOMPARE(repo.read(QStringLiteral("b.txt")), QByteArray("two\n"));
        // Nothing staged and nothing to remove is not an error either.
        QVERIFY(m_git.unstageAll(repo.path()).ok());
    }

    void unstageRenameWhole() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("old name.txt"), "content\n", QStringLiteral("base"));
        repo.commitFile(QStringLiteral("other.txt"), "x\n", QStringLiteral("other"));
        repo.git(
            {QStringLiteral("mv"), QStringLiteral("old name.txt"), QStringLiteral("new name.txt")});
        repo.git({QStringLiteral("mv"), QStringLiteral("other.txt"), QStringLiteral("moved.txt")});
        QCOMPARE(status(repo), QStringLiteral("R  other.txt -> moved.txt\n"
                                              "R  \"old name.txt\" -> \"new name.txt\"\n"));

        const GitResult result = m_git.unstageFile(repo.path(), QStringLiteral("new name.txt"));
        QVERIFY2(result.ok(), qPrintable(result.message()));
        // The deletion of the old path is unstaged with the addition; the other rename stays.
        QCOMPARE(status(repo), QStringLiteral("R  other.txt -> moved.txt\n"
                                              " D \"old name.txt\"\n"
                                              "?? \"new name.txt\"\n"));

        // The dashboard unstages the entry of its snapshot, which already names the source.
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        const auto moved = std::find_if(snapshot.changes.cbegin(), snapshot.changes.cend(),
                                        [](const GitChange& c) { return c.path == u"moved.txt"; });
        QVERIFY(moved != snapshot.changes.cend());
        QVERIFY(m_git.unstageFile(repo.path(), *moved).ok());
        QCOMPARE(status(repo), QStringLiteral(" D \"old name.txt\"\n"
                                              " D other.txt\n"
                                              "?? moved.txt\n"
                                              "?? \"new name.txt\"\n"));
    }

    void unstageModifiedAndAll() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("base"));
        repo.commitFile(QStringLiteral("b.txt"), "1\n", QStringLiteral("base2"));
        repo.write(QStringLiteral("a.txt"), "2\n");
        repo.write(QStringLiteral("b.txt"), "2\n");
        QVERIFY(m_git.stageAll(repo.path()).ok());
        QVERIFY(m_git.unstageFile(repo.path(), QStringLiteral("a.txt")).ok());
        QCOMPARE(status(repo), QStringLiteral(" M a.txt\nM  b.txt\n"));
        QVERIFY(m_git.unstageAll(repo.path()).ok());
        QCOMPARE(status(repo), QStringLiteral(" M a.txt\n M b.txt\n"));
        QCOMPARE(repo.read(QStringLiteral("b.txt")), QByteArray("2\n"));
    }

    void pathsAreLiteral_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("star") << QStringLiteral("*.txt");
        QTest::newRow("brackets") << QStringLiteral("a[1].txt");
        QTest::newRow("question mark") << QStringLiteral("a?.txt");
        QTest::newRow("leading dash") << QStringLiteral("-rf");
        QTest::newRow("star in a folder") << QStringLiteral("dir/*");
    }
    void pathsAreLiteral() {
        QFETCH(QString, name);
        RepoFixture repo;
        repo.write(name, "x\n");
        repo.write(QStringLiteral("a1.txt"), "decoy\n");
        repo.write(QStringLiteral("ab.txt"), "decoy\n");
        QVERIFY(m_git.stageFile(repo.path(), name).ok());
        QCOMPARE(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"),
                           QStringLiteral("--name-only"), QStringLiteral("-z")}),
                 name + QChar(0));
        QVERIFY(m_git.unstageFile(repo.path(), name).ok());
        QCOMPARE(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"),
                           QStringLiteral("--name-only")}),
                 QString());
    }

    void commitKeepsMessageWhole_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("plain") << QStringLiteral("Add a file");
        QTest::newRow("looks like an option") << QStringLiteral("--amend");
        QTest::newRow("several lines") << QStringLiteral("Subject\n\nBody line «ё»");
    }
    void commitKeepsMessageWhole() {
        QFETCH(QString, message);
        RepoFixture repo;
        const QString first =
            repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("base"));
        repo.write(QStringLiteral("a.txt"), "2\n");
        QVERIFY(m_git.stageFile(repo.path(), QStringLiteral("a.txt")).ok());
        const GitResult result = m_git.commit(repo.path(), message);
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(
            repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%B")})
                .trimmed(),
            message);
        QCOMPARE(repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD~1")}).trimmed(),
                 first);
    }

    void commitFailureIsAResult() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("base"));
        const QString before = repo.state();
        const GitResult result = m_git.commit(repo.path(), QStringLiteral("nothing staged"));
        QVERIFY(!result.ok());
        QVERIFY(!result.message().isEmpty());
        QCOMPARE(repo.state(), before);
    }
};

QTEST_GUILESS_MAIN(WorkingTreeTest)
#include "tst_working_tree.moc"
