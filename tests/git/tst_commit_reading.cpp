// Commit details, changed files per parent, and capped file patches.

#include "git/GitError.h"
#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

const QString kInvalidCommit = QStringLiteral("Некорректный коммит.");

QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const GitError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

QStringList describe(const QList<GitCommitFile>& files) {
    QStringList out;
    for (const GitCommitFile& file : files)
        out << file.status + u' ' +
                   (file.oldPath ? *file.oldPath + QStringLiteral(" -> ") : QString()) + file.path;
    return out;
}

} // namespace

class CommitReadingTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void details() {
        RepoFixture repo;
        const QString root =
            repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("root"));
        repo.write(QStringLiteral("a.txt"), "2\n");
        repo.git({QStringLiteral("add"), QStringLiteral("a.txt")});
        repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                  QStringLiteral("Subject line  \n\nBody\nmore body\n\n")});
        const QString head = repo.head();

        // Any letter case and any unique abbreviation of 4 or more digits.
        const GitCommitDetails details = m_git.commitDetails(repo.path(), head.left(7).toUpper());
        QCOMPARE(details.commit.hash, head);
        QCOMPARE(details.commit.subject, QStringLiteral("Subject line"));
        QCOMPARE(details.commit.author, QStringLiteral("Test Author"));
        QVERIFY(details.commit.date.has_value());
        const QDateTime authored = QDateTime::fromString(
            repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%aI")})
                .trimmed(),
            Qt::ISODate);
        QVERIFY(authored.isValid());
        QCOMPARE(*details.commit.date, authored);
        QCOMPARE(details.parents, QStringList{root});

        const GitCommitDetails first = m_git.commitDetails(repo.path(), root);
        QVERIFY(first.parents.isEmpty());
        QCOMPARE(first.commit.subject, QStringLiteral("root"));
    }

    void onlyHashesAreRevisions_data() {
        QTest::addColumn<QString>("revision");
        QTest::newRow("parent syntax") << QStringLiteral("HEAD~1");
        QTest::newRow("option") << QStringLiteral("--all");
        QTest::newRow("branch name") << QStringLiteral("main");
        QTest::newRow("three digits") << QStringLiteral("abc");
        QTest::newRow("65 digits") << QString(65, u'a');
        QTest::newRow("empty") << QString();
        QTest::newRow("hash with suffix") << QStringLiteral("abcd^{tree}");
        QTest::newRow("hash with line feed") << QStringLiteral("abcd\n");
    }
    void onlyHashesAreRevisions() {
        QFETCH(QString, revision);
        // The folder is no repository: had git run, its message would be a different one.
        RepoFixture notARepository(false);
        QCOMPARE(errorOf([&] { m_git.commitDetails(notARepository.path(), revision); }),
                 kInvalidCommit);
        QCOMPARE(errorOf([&] { m_git.commitHash(notARepository.path(), revision); }),
                 kInvalidCommit);
    }

    void unknownHashFailsWithGitsMessage() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("root"));
        const QString message = errorOf([&] { m_git.commitHash(repo.path(), QString(40, u'0')); });
        QVERIFY2(message.startsWith(QStringLiteral("fatal:")), qPrintable(message));
    }

    void mergeCommitHasAFileListPerParent() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("base.txt"), "base\n", QStringLiteral("base"));
        repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"),
                  QStringLiteral("feature")});
        repo.commitFile(QStringLiteral("feature.txt"), "f\n", QStringLiteral("feature"));
        repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
        repo.commitFile(QStringLiteral("main.txt"), "m\n", QStringLiteral("main"));
        repo.git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-edit"),
                  QStringLiteral("feature")});
        const GitCommitDetails merge = m_git.commitDetails(repo.path(), repo.head());
        QCOMPARE(merge.parents.size(), 2);

        QCOMPARE(describe(m_git.commitFiles(repo.path(), merge, 0)),
                 QStringList{QStringLiteral("A feature.txt")});
        QCOMPARE(describe(m_git.commitFiles(repo.path(), merge, 1)),
                 QStringList{QStringLiteral("A main.txt")});
        QVERIFY(m_git
                    .commitFileDiff(
                        repo.path(), merge,
                        GitCommitFile{QStringLiteral("main.txt"), QStringLiteral("A"), {}}, 1)
                    .text.contains(QStringLiteral("+m\n")));
        // Against the first parent main.txt did not change.
        QCOMPARE(m_git
                     .commitFileDiff(
                         repo.path(), merge,
                         GitCommitFile{QStringLiteral("main.txt"), QStringLiteral("A"), {}}, 0)
                     .text,
                 QString());
    }

    void rootCommitListsEverythingAsAdded() {
        RepoFixture repo;
        repo.write(QStringLiteral("a.txt"), "alpha\n");
        repo.write(QStringLiteral("dir/b c.txt"), "beta\n");
        const GitCommitDetails root =
            m_git.commitDetails(repo.path(), repo.commit(QStringLiteral("root")));
        QCOMPARE(describe(m_git.commitFiles(repo.path(), root, 0)),
                 (QStringList{QStringLiteral("A a.txt"), QStringLiteral("A dir/b c.txt")}));
        const GitPatch patch = m_git.commitFileDiff(
            repo.path(), root,
            GitCommitFile{QStringLiteral("dir/b c.txt"), QStringLiteral("A"), {}}, 0);
        QVERIFY2(patch.text.contains(QStringLiteral("new file mode")), qPrintable(patch.text));
        QVERIFY(patch.text.contains(QStringLiteral("+beta\n")));
        QVERIFY(!patch.text.contains(QStringLiteral("alpha")));
        QVERIFY(!patch.truncated);
    }

    void renamesCarryTheirOldPath() {
        RepoFixture repo;
        QByteArray text;
        for (int i = 0; i < 30; ++i)
            text += "line " + QByteArray::number(i) + '\n';
        repo.commitFile(QStringLiteral("old.txt"), text, QStringLiteral("base"));
        repo.git({QStringLiteral("mv"), QStringLiteral("old.txt"), QStringLiteral("new.txt")});
        repo.write(QStringLiteral("new.txt"), text + "one more\n");
        repo.write(QStringLiteral("gone.txt"), "");
        const GitCommitDetails details =
            m_git.commitDetails(repo.path(), repo.commit(QStringLiteral("move")));
        const QList<GitCommitFile> files = m_git.commitFiles(repo.path(), details, 0);
        QCOMPARE(describe(files), (QStringList{QStringLiteral("A gone.txt"),
                                               QStringLiteral("R096 old.txt -> new.txt")}));
        const GitPatch patch = m_git.commitFileDiff(repo.path(), details, files.at(1), 0);
        QVERIFY2(patch.text.contains(QStringLiteral("rename from old.txt\nrename to new.txt")),
                 qPrintable(patch.text));
        QVERIFY(patch.text.contains(QStringLiteral("+one more\n")));
    }

    void largePatchIsCutAndMarked() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("small.txt"), "s\n", QStringLiteral("base"));
        QByteArray big;
        while (big.size() < 700 * 1024)
            big += "a fairly long line of text that makes the patch grow quickly 0123456789\n";
        repo.write(QStringLiteral("big.txt"), big);
        repo.write(QStringLiteral("small.txt"), "t\n");
        const GitCommitDetails details =
            m_git.commitDetails(repo.path(), repo.commit(QStringLiteral("big")));

        const GitPatch cut = m_git.commitFileDiff(
            repo.path(), details, GitCommitFile{QStringLiteral("big.txt"), QStringLiteral("A"), {}},
            0);
        QVERIFY(cut.truncated);
        QCOMPARE(cut.text.toUtf8().size(), 524288);
        QVERIFY(cut.text.startsWith(QStringLiteral("diff --git a/big.txt b/big.txt\n")));

        const GitPatch whole = m_git.commitFileDiff(
            repo.path(), details,
            GitCommitFile{QStringLiteral("small.txt"), QStringLiteral("M"), {}}, 0);
        QVERIFY(!whole.truncated);
        QVERIFY(whole.text.endsWith(QStringLiteral("-s\n+t\n")));
    }

    void parentIndexIsChecked_data() {
        QTest::addColumn<int>("parents");
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << 1 << -1;
        QTest::newRow("second of one") << 1 << 1;
        QTest::newRow("third of two") << 2 << 2;
        QTest::newRow("second of a root commit") << 0 << 1;
    }
    void parentIndexIsChecked() {
        QFETCH(int, parents);
        QFETCH(int, index);
        RepoFixture notARepository(false);
        GitCommitDetails details;
        details.commit.hash = QString(40, u'a');
        for (int i = 0; i < parents; ++i)
            details.parents << QString(40, u'b');
        const GitCommitFile file{QStringLiteral("a.txt"), QStringLiteral("M"), {}};
        QCOMPARE(errorOf([&] { m_git.commitFiles(notARepository.path(), details, index); }),
                 QStringLiteral("Invalid parent"));
        QCOMPARE(
            errorOf([&] { m_git.commitFileDiff(notARepository.path(), details, file, index); }),
            QStringLiteral("Invalid parent"));
    }

    void detailsThatAreNoHashesNeverReachGit() {
        RepoFixture notARepository(false);
        GitCommitDetails details;
        details.commit.hash = QStringLiteral("--output=written-by-git");
        const GitCommitFile file{QStringLiteral("a.txt"), QStringLiteral("M"), {}};
        QCOMPARE(errorOf([&] { m_git.commitFiles(notARepository.path(), details, 0); }),
                 kInvalidCommit);
        details.commit.hash = QString(40, u'a');
        details.parents = QStringList{QStringLiteral("--output=written-by-git")};
        QCOMPARE(errorOf([&] { m_git.commitFileDiff(notARepository.path(), details, file, 0); }),
                 kInvalidCommit);
        QVERIFY(!QFile::exists(notARepository.filePath(QStringLiteral("written-by-git"))));
    }
};

QTEST_GUILESS_MAIN(CommitReadingTest)
#include "tst_commit_reading.moc"
