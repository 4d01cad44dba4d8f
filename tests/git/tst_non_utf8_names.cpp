// A repository holding names and commit text that are not UTF-8 opens and works; only
// operations on such a name are refused, naming it.

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "support/RepoFixture.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace corvant;
using namespace Qt::Literals::StringLiterals;
using corvant::test::RepoFixture;

namespace {

// "café.txt" and "résumé" in Latin-1, and how they are shown.
const QByteArray kLatin1File = "caf\xe9.txt";
const QString kShownFile = u"caf\ufffd.txt"_s;
const QByteArray kLatin1Message = "R\xe9sum\xe9 in Latin-1\n";
const QString kShownSubject = u"R\ufffdsum\ufffd in Latin-1"_s;
const QString kShownBranch = u"caf\ufffd"_s;

// Writes a file whose name is the given bytes (QFile would encode a QString name as UTF-8),
// and removes it again when it goes: QTemporaryDir cannot remove a name it cannot decode.
class RawNamedFile {
public:
    RawNamedFile(const QString& folder, const QByteArray& name)
        : m_path(QFile::encodeName(folder) + '/' + name) {}
    ~RawNamedFile() { ::unlink(m_path.constData()); }
    RawNamedFile(const RawNamedFile&) = delete;
    RawNamedFile& operator=(const RawNamedFile&) = delete;

    bool write(const QByteArray& content) const {
        const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const bool written =
            ::write(fd, content.constData(), static_cast<size_t>(content.size())) == content.size();
        return ::close(fd) == 0 && written;
    }

private:
    QByteArray m_path;
};

// A commit of the index with `message` as it is: `git commit` would take bytes that are not
// UTF-8 for Latin-1 and convert them. Moves the current branch to it; returns its hash.
QString commitRawMessage(RepoFixture& repo, const QByteArray& message) {
    const QByteArray tree = repo.git({u"write-tree"_s}).trimmed().toLatin1();
    const QByteArray parent = repo.head().toLatin1();
    const QByteArray someone = "A U Thor <author@example.com> 1767268800 +0000\n";
    const QByteArray object = "tree " + tree + "\nparent " + parent + "\nauthor " + someone +
                              "committer " + someone + '\n' + message;
    const QString hash =
        QString::fromLatin1(
            repo.gitBytes({u"hash-object"_s, u"-t"_s, u"commit"_s, u"-w"_s, u"--stdin"_s}, object))
            .trimmed();
    repo.git({u"update-ref"_s, u"HEAD"_s, hash});
    return hash;
}

template <typename F>
QString errorOf(F&& f) {
    try {
        f();
    } catch (const GitError& error) {
        return error.message();
    }
    return u"<no error>"_s;
}

std::optional<GitChange> changeAt(const RepositorySnapshot& snapshot, const QString& path) {
    for (const GitChange& change : snapshot.changes) {
        if (change.path == path)
            return change;
    }
    return std::nullopt;
}

} // namespace

class NonUtf8NamesTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;

    // plain.txt and the Latin-1 file committed, then both changed; a branch with a Latin-1
    // name; a commit whose message is Latin-1 without an encoding header, at the tip or with
    // one more commit above it. Returns the Latin-1 commit's hash.
    static QString makeRepository(RepoFixture& repo, const RawNamedFile& latin1File,
                                  bool latin1AtTip) {
        repo.commitFile(u"plain.txt"_s, "one\n", u"base"_s);
        if (!latin1File.write("un\n"))
            return {};
        repo.commit(u"Latin-1 file"_s);
        // Without a reflog and packed: no file of that name is left in .git for QTemporaryDir.
        repo.gitBytes({u"-c"_s, u"core.logAllRefUpdates=false"_s, u"update-ref"_s, u"--stdin"_s},
                      "create refs/heads/caf\xe9 " + repo.head().toLatin1() + '\n');
        repo.git({u"pack-refs"_s, u"--all"_s, u"--prune"_s});
        repo.write(u"plain.txt"_s, "two\n");
        repo.git({u"add"_s, u"plain.txt"_s});
        const QString latin1 = commitRawMessage(repo, kLatin1Message);
        if (!latin1AtTip)
            repo.commitFile(u"plain.txt"_s, "three\n", u"above"_s);
        repo.write(u"plain.txt"_s, "changed\n");
        latin1File.write("changed\n");
        return latin1;
    }

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void repositoryOpensAndWorks_data() {
        QTest::addColumn<bool>("latin1AtTip");
        QTest::newRow("Latin-1 commit at the tip") << true;
        QTest::newRow("Latin-1 commit below the tip") << false;
    }
    void repositoryOpensAndWorks() {
        QFETCH(bool, latin1AtTip);
        RepoFixture repo;
        const RawNamedFile latin1Name(repo.path(), kLatin1File);
        const QString latin1 = makeRepository(repo, latin1Name, latin1AtTip);
        QVERIFY(!latin1.isEmpty());
        const int commits = latin1AtTip ? 3 : 4;

        RepositorySnapshot snapshot;
        QCOMPARE(errorOf([&] { snapshot = m_git.load(repo.path()); }), u"<no error>"_s);

        // Commit text is decoded tolerantly everywhere it is read.
        QCOMPARE(snapshot.graph.size(), commits);
        QCOMPARE(snapshot.recentCommits.size(), commits);
        const int latin1Row = latin1AtTip ? 0 : 1;
        QCOMPARE(snapshot.graph.at(latin1Row).hash, latin1);
        QCOMPARE(snapshot.graph.at(latin1Row).subject, kShownSubject);
        QCOMPARE(snapshot.recentCommits.at(latin1Row).subject, kShownSubject);
        const QList<GitCommit> history = m_git.loadHistory(repo.path(), 10, 0);
        QCOMPARE(history.size(), commits);
        QCOMPARE(history.at(latin1Row).subject, kShownSubject);
        QCOMPARE(m_git.commitDetails(repo.path(), latin1).commit.subject, kShownSubject);

        // Names: shown with U+FFFD and marked; every other name as it is.
        QCOMPARE(snapshot.branch, u"main"_s);
        QStringList branches;
        for (const GitBranch& branch : snapshot.branches)
            branches << branch.name + (branch.nameNotUtf8 ? u" (not UTF-8)"_s : QString());
        QCOMPARE(branches, (QStringList{kShownBranch + u" (not UTF-8)"_s, u"main"_s}));
        const std::optional<GitChange> plain = changeAt(snapshot, u"plain.txt"_s);
        const std::optional<GitChange> latin1File = changeAt(snapshot, kShownFile);
        QVERIFY(plain && latin1File);
        QVERIFY(!plain->nameNotUtf8);
        QVERIFY(latin1File->nameNotUtf8);
        QCOMPARE(latin1File->status, u" M"_s);

        // The plain file stages, shows its diff and unstages; the other is refused by name and
        // nothing changes.
        QVERIFY(m_git.stageFile(repo.path(), *plain).ok());
        QCOMPARE(changeAt(m_git.load(repo.path()), u"plain.txt"_s)->status, u"M "_s);
        QVERIFY(m_git.diffFile(repo.path(), *plain).stagedText.contains(u"+changed"_s));
        const QString before = repo.state();
        const QString refusal = nonUtf8NameRefusal(kShownFile);
        QVERIFY(refusal.endsWith(kShownFile));
        QCOMPARE(m_git.stageFile(repo.path(), *latin1File).message(), refusal);
        QCOMPARE(m_git.unstageFile(repo.path(), *latin1File).message(), refusal);
        QCOMPARE(errorOf([&] { m_git.diffFile(repo.path(), *latin1File); }), refusal);
        QCOMPARE(repo.state(), before);
        QVERIFY(m_git.unstageFile(repo.path(), *plain).ok());
        QCOMPARE(changeAt(m_git.load(repo.path()), u"plain.txt"_s)->status, u" M"_s);

        // Guards list the status and ignored files: the name does not stop them.
        QVERIFY(!m_git.operationGuard(repo.path()).has_value());
        QVERIFY(!m_git.protectIgnored(repo.path(), {u"plain.txt"_s}).has_value());
        // Operations that print the name only show it: their success stays a success.
        QVERIFY(m_git.createBranch(repo.path(), u"side"_s).ok());
        QVERIFY(m_git.checkout(repo.path(), u"main"_s).ok());
        QCOMPARE(repo.git({u"branch"_s, u"--show-current"_s}), u"main\n"_s);
        // Everything may be staged at once: git gets no name from here.
        QVERIFY(m_git.stageAll(repo.path()).ok());
        QVERIFY(m_git.commit(repo.path(), u"both"_s).ok());
        QVERIFY(m_git.load(repo.path()).clean);
    }

    // A commit's files are read as bytes too: a path that is not UTF-8 is listed, marked, and
    // its patch refused by name; the commit's other files show theirs.
    void commitFilesWithSuchAName() {
        RepoFixture repo;
        repo.commitFile(u"plain.txt"_s, "one\n", u"base"_s);
        const RawNamedFile latin1Name(repo.path(), kLatin1File);
        QVERIFY(latin1Name.write("un\n"));
        repo.write(u"plain.txt"_s, "two\n");
        const QString hash = repo.commit(u"both"_s);

        const GitCommitDetails details = m_git.commitDetails(repo.path(), hash);
        const QList<GitCommitFile> files = m_git.commitFiles(repo.path(), details, 0);
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).path, kShownFile);
        QVERIFY(files.at(0).nameNotUtf8);
        QCOMPARE(files.at(1).path, u"plain.txt"_s);
        QVERIFY(!files.at(1).nameNotUtf8);
        QCOMPARE(errorOf([&] { m_git.commitFileDiff(repo.path(), details, files.at(0), 0); }),
                 nonUtf8NameRefusal(kShownFile));
        QVERIFY(m_git.commitFileDiff(repo.path(), details, files.at(1), 0)
                    .text.contains(u"-one\n+two\n"_s));
    }
};

QTEST_GUILESS_MAIN(NonUtf8NamesTest)
#include "tst_non_utf8_names.moc"
