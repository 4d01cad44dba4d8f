// A history read page by page from one running walk, and the stream under it.

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitStream.h"
#include "git/GraphWalk.h"
#include "git/HistoryWalk.h"
#include "git/RepositoryFolders.h"
#include "support/Processes.h"
#include "support/RepoFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;
using namespace Qt::StringLiterals;

namespace {

// Runs f and returns the text of the GitError it throws. An empty string means f threw no
// GitError; any other exception passes through to the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const GitError& error) {
        return error.message();
    }
    return {};
}

// Keeps git's order, so QCOMPARE on the result checks order as well as content.
QStringList hashes(const QList<GitCommit>& commits) {
    QStringList result;
    for (const GitCommit& commit : commits)
        result << commit.hash;
    return result;
}

// 130 commits on main and 100 on a side branch merged in between, made in one fast-import.
void makeBranchyHistory(RepoFixture& repo) {
    // One fast-import stream for the whole history, so the repository is built by a single git
    // call instead of 230 commits.
    QByteArray script;
    // Counts from 1 and serves as the mark, the message, the timestamp step and the file content
    // of each commit.
    int mark = 0;
    // Appends one commit command and returns its mark reference for later `from` and `merge`
    // lines. Example: the third call writes mark 3, message "c3", time 1700000180 and content "3".
    const auto commit = [&](const QByteArray& branch, const QByteArray& from,
                            const QByteArray& merge) -> QByteArray {
        ++mark;
        const QByteArray message = "c" + QByteArray::number(mark);
        // Times grow by 60 seconds per mark, so commit dates follow the order in which the commits
        // are made.
        script += "commit refs/heads/" + branch + "\nmark :" + QByteArray::number(mark) +
                  "\nauthor A <a@x> " + QByteArray::number(1700000000 + mark * 60) +
                  " +0000\ncommitter A <a@x> " + QByteArray::number(1700000000 + mark * 60) +
                  " +0000\ndata " + QByteArray::number(message.size()) + "\n" + message + "\n";
        // Only the root commit passes an empty `from`.
        if (!from.isEmpty())
            script += "from " + from + "\n";
        if (!merge.isEmpty())
            script += "merge " + merge + "\n";
        // "data 2" holds only because mark % 10 is a single digit plus its line feed. Consecutive
        // commits always get different content.
        script += "M 644 inline f.txt\ndata 2\n" + QByteArray::number(mark % 10) + "\n\n";
        return ":" + QByteArray::number(mark);
    };
    // Main gets 1 root and 60 more commits, then 10 from the loop below (i = 0, 10, …, 90), the
    // merge and 58 more, which is 130. Side gets 1 and 99, which is 100. That gives the 230 the
    // tests expect.
    QByteArray main = commit("main", {}, {});
    for (int i = 0; i < 60; ++i)
        main = commit("main", main, {});
    // Side forks from main's 61st commit.
    QByteArray side = commit("side", main, {});
    for (int i = 0; i < 99; ++i) {
        side = commit("side", side, {});
        // Main commits fall between the side commits, so the two lines alternate in date order.
        if (i % 10 == 0)
            main = commit("main", main, {});
    }
    // Main is the first parent and side the second.
    main = commit("main", main, side);
    for (int i = 0; i < 58; ++i)
        main = commit("main", main, {});
    // Fast-import writes only objects and references. The forced checkout puts main's files into
    // the work tree.
    repo.gitBytes({u"fast-import"_s, u"--quiet"_s}, script);
    repo.git({u"checkout"_s, u"-q"_s, u"-f"_s, u"main"_s});
}

} // namespace

class HistoryWalkTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_temp;
    // The folder made by makeFakeGitFolder. The stream tests make it the only PATH entry, so the
    // git they run is the one in this folder.
    QString m_fakeGit;
    // PATH as it was before any test changed it.
    QByteArray m_path;

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        // Saved once, before any test sets PATH to m_fakeGit.
        m_path = qgetenv("PATH");
        m_fakeGit = test::makeFakeGitFolder(m_temp.path());
        QVERIFY(!m_fakeGit.isEmpty());
    }
    // Runs after every test, so a stream test's PATH does not reach the tests that need the real
    // git.
    void cleanup() { qputenv("PATH", m_path); }

    // Pages of one walk, taken one after another, are the whole history in git's order.
    void pagesContinueTheWalk() {
        RepoFixture repo;
        makeBranchyHistory(repo);
        auto git = std::make_shared<GitService>();
        // A limit of 500 is above the 230 commits, so this is the full history in one call and
        // serves as the reference order.
        const QStringList all = hashes(git->loadHistory(repo.path(), 500, 0));
        QCOMPARE(all.size(), 230);

        HistoryWalk walk(git, repo.path());
        QStringList paged;
        // Ends on the first short page. With 230 commits the pages hold 100, 100 and 30.
        for (qint64 offset = 0;;) {
            const QList<GitCommit> page = walk.page(offset, 100);
            paged += hashes(page);
            offset += page.size();
            if (page.size() < 100)
                break;
        }
        QCOMPARE(paged, all);
        // An offset at the end gives an empty page rather than an error.
        QVERIFY(walk.page(paged.size(), 100).isEmpty());

        const GitCommit first = walk.page(0, 1).first();
        // Compares whole GitCommit values, not only hashes, so paged commits carry the same fields
        // as loadHistory.
        QCOMPARE(first, git->loadHistory(repo.path(), 1, 0).first());
        QVERIFY(first.date.has_value());
        // Any other offset (a retry) starts over there.
        QCOMPARE(hashes(walk.page(50, 10)), all.mid(50, 10));
        // Offset 60 follows directly on 50 + 10, after the jump to 50.
        QCOMPARE(hashes(walk.page(60, 10)), all.mid(60, 10));
        // Going back to an earlier offset also works.
        QCOMPARE(hashes(walk.page(5, 3)), all.mid(5, 3));
        QCOMPARE(walk.page(5, 0).size(), 1); // a count below 1 reads one commit
    }

    void failuresAndRetry() {
        RepoFixture repo;
        auto git = std::make_shared<GitService>();
        HistoryWalk walk(git, repo.path());
        // An empty repository makes the page throw, and git's own text is kept in the message.
        QVERIFY(errorOf([&] { walk.page(0, 10); }).contains(u"does not have any commits yet"_s));
        // The walk is not stuck on its failure: the retry walks again.
        repo.commitFile(u"a.txt"_s, "a", u"first"_s);
        // The same walk object is used again after its failure.
        QCOMPARE(walk.page(0, 10).size(), 1);

        HistoryWalk nowhere(git, repo.path() + u"/missing"_s);
        // The service checks the folder before running git.
        QVERIFY(errorOf([&] { nowhere.page(0, 10); }).startsWith(u"Папка не найдена: "_s));
    }

    // The graph's pages go on from the snapshot's rows: the same walk (tags, stash and all).
    void graphPagesContinueTheSnapshot() {
        RepoFixture repo;
        makeBranchyHistory(repo);
        // One lightweight tag on the side line and one annotated tag on main. Both must appear in
        // the decorations.
        repo.git({u"tag"_s, u"v1"_s, u"side~50"_s});
        repo.git({u"tag"_s, u"-a"_s, u"v2"_s, u"-m"_s, u"two"_s, u"main~3"_s});
        repo.write(u"f.txt"_s, "stashed\n");
        // The stash adds commits that the graph's 230 must leave out.
        repo.git({u"stash"_s});
        auto git = std::make_shared<GitService>();
        const RepositorySnapshot snapshot = git->load(repo.path());
        // The snapshot holds 60 rows, which is the page size used next.
        QCOMPARE(snapshot.graph.size(), 60);

        GraphWalk walk(git, repo.path());
        QList<GitGraphRow> paged = walk.page(0, 60);
        QCOMPARE(paged, snapshot.graph);
        while (true) {
            const QList<GitGraphRow> page = walk.page(paged.size(), 100);
            paged += page;
            if (page.size() < 100)
                break;
        }
        // No page repeats or drops a row.
        QCOMPARE(paged.size(), 230); // every commit once, the stash's own left out
        QSet<QString> seen;
        int tagged = 0;
        for (const GitGraphRow& row : paged) {
            seen.insert(row.hash);
            // The bool adds 1 for each row that carries one of the two tags.
            tagged += row.decoration.contains(u"tag: v"_s);
        }
        // 230 distinct hashes among 230 rows means no commit appears twice.
        QCOMPARE(seen.size(), 230);
        QCOMPARE(tagged, 2);
        // Another offset starts over and passes over the rows before it.
        QCOMPARE(walk.page(150, 5), paged.mid(150, 5));
    }

    // The snapshot starts its walk from the branches, the remote branches and HEAD, and makes
    // the decorations itself, only where that is what "--all" with git's decorations gives; the
    // graph's pages (always "--all") are the yardstick. Each case leaves one commit that only
    // its special reference reaches.
    void theSnapshotStartsFromEveryReference_data() {
        QTest::addColumn<QString>("kind");
        // Whether walkStartsAtBranches is expected to be true for the repository the case builds.
        QTest::addColumn<bool>("narrow");
        QTest::newRow("branches, remote branches, stash") << u"plain"_s << true;
        QTest::newRow("detached HEAD") << u"detached"_s << true;
        QTest::newRow("HEAD on a branch without commits") << u"unborn"_s << true;
        QTest::newRow("notes") << u"notes"_s << false;
        QTest::newRow("packed reference elsewhere") << u"pull"_s << false;
        QTest::newRow("packed reference after many tags") << u"late"_s << false;
        QTest::newRow("another work tree") << u"worktree"_s << false;
    }
    void theSnapshotStartsFromEveryReference() {
        QFETCH(QString, kind);
        QFETCH(bool, narrow);
        RepoFixture repo;
        QTemporaryDir outside;
        // The branch feature, origin/main and origin/HEAD all point at base, and this is checked
        // through the expected decoration string.
        const QString base = repo.commitFile(u"a.txt"_s, "1\n", u"base"_s);
        repo.commitFile(u"a.txt"_s, "2\n", u"second"_s);
        repo.git({u"branch"_s, u"feature"_s, base});
        // zeta stays on the second commit.
        repo.git({u"branch"_s, u"zeta"_s});
        // The tag named feature sits on the second commit, not on base. The base row must still
        // show the branch name alone.
        repo.git({u"tag"_s, u"feature"_s}); // a tag named like a branch
        repo.git({u"update-ref"_s, u"refs/remotes/origin/main"_s, base});
        repo.git({u"symbolic-ref"_s, u"refs/remotes/origin/HEAD"_s, u"refs/remotes/origin/main"_s});
        repo.git({u"pack-refs"_s, u"--all"_s});
        // Written after pack-refs, so this reference stays loose while the others are packed.
        repo.git({u"update-ref"_s, u"refs/remotes/up/x"_s, u"HEAD"_s}); // loose beside packed
        repo.write(u"a.txt"_s, "stashed\n");
        repo.git({u"stash"_s, u"-q"_s});
        // Every case runs once with this hash as an extra start and once without it.
        const QString stash = repo.git({u"rev-parse"_s, u"refs/stash"_s}).trimmed();
        QString only; // the commit only the case's own reference reaches
        // Makes a commit on base's tree with base as parent. No reference reaches it until the
        // case points one at it.
        const auto commitOff = [&](const QString& message) {
            const QString tree = repo.git({u"rev-parse"_s, u"HEAD^{tree}"_s}).trimmed();
            return repo.git({u"commit-tree"_s, tree, u"-p"_s, base, u"-m"_s, message}).trimmed();
        };
        if (kind == u"detached") {
            repo.git({u"checkout"_s, u"-q"_s, u"--detach"_s, base});
            only = repo.commitFile(u"b.txt"_s, "b\n", u"on detached HEAD"_s);
        } else if (kind == u"unborn") {
            // HEAD names a branch with no commit, so the case sets no `only`.
            repo.git({u"checkout"_s, u"-q"_s, u"--orphan"_s, u"empty"_s});
        } else if (kind == u"notes") {
            repo.git({u"notes"_s, u"add"_s, u"-m"_s, u"a note"_s, base});
            // The notes commit is reached only through refs/notes/commits.
            only = repo.git({u"rev-parse"_s, u"refs/notes/commits"_s}).trimmed();
        } else if (kind == u"pull") {
            only = commitOff(u"pull request"_s);
            repo.git({u"update-ref"_s, u"refs/pull/1/head"_s, only});
            // Packed, so the reference is found only in packed-refs.
            repo.git({u"pack-refs"_s, u"--all"_s});
        } else if (kind == u"late") {
            // Forty tags, t00 to t39, come before refs/zz/kept in the packed file.
            for (int i = 0; i < 40; ++i)
                repo.git({u"tag"_s, u"t%1"_s.arg(i, 2, 10, QLatin1Char('0'))});
            only = commitOff(u"kept"_s);
            repo.git({u"update-ref"_s, u"refs/zz/kept"_s, only});
            repo.git({u"pack-refs"_s, u"--all"_s});
        } else if (kind == u"worktree") {
            repo.git(
                {u"worktree"_s, u"add"_s, u"-q"_s, u"--detach"_s, outside.filePath(u"wt"_s), base});
            only = commitOff(u"elsewhere"_s);
            // --no-deref moves only the second work tree's HEAD, so `only` is reached from that
            // HEAD alone.
            repo.git({u"-C"_s, outside.filePath(u"wt"_s), u"update-ref"_s, u"--no-deref"_s,
                      u"HEAD"_s, only});
        }
        // Checks the last git call of the chosen case.
        QCOMPARE(repo.lastExitCode(), 0);
        const std::optional<RepositoryFolders> folders = findRepositoryFolders(repo.path());
        QVERIFY(folders);
        QCOMPARE(walkStartsAtBranches(*folders), narrow);

        auto git = std::make_shared<GitService>();
        for (const QStringList& extra : {QStringList(), QStringList{stash}}) {
            const RepositorySnapshot snapshot = git->load(repo.path(), extra);
            // The snapshot's first 60 rows must equal a graph walk with the same extra starts.
            QCOMPARE(snapshot.graph, GraphWalk(git, repo.path(), extra).page(0, 60));
            QStringList walked;
            QStringList decorations;
            for (const GitGraphRow& row : snapshot.graph) {
                walked << row.hash;
                decorations << row.decoration;
            }
            // The branch feature is on base, while the tag of the same name is on another commit.
            QVERIFY(decorations.contains(u"(origin/main, origin/HEAD, feature)"_s));
            QVERIFY(walked.contains(base));
            // The stash commit is walked only when it is passed as an extra start.
            QCOMPARE(walked.contains(stash), !extra.isEmpty());
            if (!only.isEmpty())
                QVERIFY(walked.contains(only));
        }
    }

    // ---- The stream, with a stand-in for git --------------------------------------------------

    void streamFailures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("git says why")
            << QStringList{u"stderr"_s, u"fatal: bad revision"_s} << u"fatal: bad revision"_s;
        QTest::newRow("silent failure")
            << QStringList{u"exit"_s, u"2"_s} << u"Git завершился с ошибкой."_s;
        // Built from the same 300 ms that streamFailures sets as git.timeout.
        QTest::newRow("too slow") << QStringList{u"hang"_s}
                                  << GitService::timeoutMessage(std::chrono::milliseconds(300));
    }
    void streamFailures() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Only m_fakeGit is on PATH, so the args reach the git in that folder.
        qputenv("PATH", m_fakeGit.toUtf8());
        GitService git;
        git.timeout = std::chrono::milliseconds(300);
        GitStream stream(git, m_temp.path(), args);
        QCOMPARE(errorOf([&] { stream.read(10); }), message);
        // A failed stream counts as at its end.
        QVERIFY(stream.atEnd());
        QCOMPARE(errorOf([&] { stream.read(10); }), message); // and stays failed
    }

    void streamReadsRecordsOnDemand() {
        qputenv("PATH", m_fakeGit.toUtf8());
        GitService git;
        // "a\nbb\nccc" without a last line feed.
        GitStream stream(git, m_temp.path(), {u"bytes"_s, u"610a62620a636363"_s});
        // read(1) gives one record with its line feed.
        QCOMPARE(stream.read(1), QByteArray("a\n"));
        QVERIFY(!stream.atEnd());
        // Asking for 5 records returns the two that are left. The last one comes without a line
        // feed.
        QCOMPARE(stream.read(5), QByteArray("bb\nccc"));
        QVERIFY(stream.atEnd());
        // Once at the end, read returns an empty array and throws nothing.
        QCOMPARE(stream.read(5), QByteArray());
    }

    // A stream that is dropped half-read ends its git, with what git started.
    void droppedStreamEndsGit() {
        qputenv("PATH", m_fakeGit.toUtf8());
        // The git in m_fakeGit writes the process id of what it starts into this file.
        const QString pidFile = m_temp.filePath(u"grandchild"_s);
        GitService git;
        {
            GitStream stream(git, m_temp.path(), {u"spawn-hang"_s, pidFile});
            // The stream lives only inside this block. It is destroyed once the id has been
            // written.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 10000);
        }
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 grandchild = file.readAll().trimmed().toLongLong();
        QVERIFY(grandchild > 0);
        // The process that git started must be gone within 2 seconds after the stream is dropped.
        QTRY_VERIFY_WITH_TIMEOUT(!test::processAlive(grandchild), 2000);
    }
};

QTEST_GUILESS_MAIN(HistoryWalkTest)
#include "tst_history_walk.moc"
