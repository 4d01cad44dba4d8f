#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/GraphLayout.h"
#include "git/SnapshotParse.h"
#include "git/SnapshotTiming.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace corvant;
using namespace Qt::Literals::StringLiterals;
using corvant::test::RepoFixture;

namespace {

// The message of the GitError that `f` throws, or "<no error>".
template <typename F>
QString errorOf(F&& f) {
    try {
        f();
    } catch (const GitError& error) {
        return error.message();
    }
    return u"<no error>"_s;
}

QStringList changeLines(const RepositorySnapshot& snapshot) {
    QStringList lines;
    for (const GitChange& change : snapshot.changes) {
        lines << change.status + u'|' + change.path +
                     (change.oldPath ? u'|' + *change.oldPath : QString());
    }
    return lines;
}

const QByteArray kLongText = QByteArray("line of text\n").repeated(40);

QStringList hashesOf(const QList<GitGraphRow>& rows) {
    QStringList hashes;
    for (const GitGraphRow& row : rows)
        hashes << row.hash;
    return hashes;
}

} // namespace

class SnapshotTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void repositoryWithoutCommits() {
        RepoFixture repo;
        repo.write(u"new.txt"_s, "x\n");
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.branch, u"main"_s);
        QVERIFY(snapshot.branches.isEmpty());
        QVERIFY(snapshot.recentCommits.isEmpty());
        QVERIFY(snapshot.graph.isEmpty());
        QVERIFY(snapshot.tags.isEmpty());
        QVERIFY(snapshot.remotes.isEmpty());
        QCOMPARE(changeLines(snapshot), QStringList{u"??|new.txt"_s});
        QCOMPARE(snapshot.ahead, 0);
        QCOMPARE(snapshot.behind, 0);
        QVERIFY(!snapshot.hasUpstream);
        QVERIFY(!snapshot.clean);
        QCOMPARE(snapshot.path, QDir(repo.path()).canonicalPath());
        QCOMPARE(snapshot.name, QFileInfo(QDir(repo.path()).canonicalPath()).fileName());
    }

    void fullSnapshot() {
        RepoFixture repo;
        const QString first = repo.commitFile(u"a.txt"_s, "a\n", u"First commit"_s);
        repo.git({u"tag"_s, u"v1.2"_s});
        repo.git({u"checkout"_s, u"-q"_s, u"-b"_s, u"side"_s});
        const QString side = repo.commitFile(u"s.txt"_s, "s\n", u"Side work"_s);
        repo.git({u"checkout"_s, u"-q"_s, u"main"_s});
        const QString second = repo.commitFile(u"b.txt"_s, "b\n", u"Второй коммит"_s);
        repo.git({u"merge"_s, u"-q"_s, u"--no-ff"_s, u"-m"_s, u"Merge side"_s, u"side"_s});
        const QString merge = repo.head();
        repo.git({u"tag"_s, u"-a"_s, u"v1.10"_s, u"-m"_s, u"Release"_s});
        repo.git({u"tag"_s, u"v1.9"_s, first});
        repo.write(u"a.txt"_s, "changed\n");

        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.branch, u"main"_s);
        QCOMPARE(snapshot.branches, (QList<GitBranch>{{u"main"_s, true, false, std::nullopt},
                                                      {u"side"_s, false, false, std::nullopt}}));
        QCOMPARE(snapshot.tags.size(), 3);
        QCOMPARE(snapshot.tags.at(0).name, u"v1.10"_s); // version order, newest first
        QCOMPARE(snapshot.tags.at(1).name, u"v1.9"_s);
        QCOMPARE(snapshot.tags.at(2).name, u"v1.2"_s);
        QVERIFY(first.startsWith(snapshot.tags.at(2).hash));
        // An annotated tag shows the commit it marks, not the tag object.
        QVERIFY(!snapshot.tags.at(0).hash.isEmpty());
        QVERIFY(merge.startsWith(snapshot.tags.at(0).hash));

        QCOMPARE(snapshot.recentCommits.size(), 4);
        QCOMPARE(snapshot.recentCommits.at(0).hash, merge.left(7));
        QCOMPARE(snapshot.recentCommits.at(0).subject, u"Merge side"_s);
        QCOMPARE(snapshot.recentCommits.at(0).author, u"Test Author"_s);
        QVERIFY(snapshot.recentCommits.at(0).date.has_value());

        QCOMPARE(hashesOf(snapshot.graph).first(), merge);
        QCOMPARE(snapshot.graph.size(), 4);
        const GitGraphRow& top = snapshot.graph.first();
        QCOMPARE(top.parents, (QStringList{second, side}));
        QCOMPARE(top.decoration, u"(HEAD -> main, tag: v1.10)"_s);
        QCOMPARE(*top.date,
                 QDateTime::fromString(repo.git({u"log"_s, u"-1"_s, u"--format=%aI"_s}).trimmed(),
                                       Qt::ISODate));
        QCOMPARE(snapshot.graph.last().hash, first);
        QVERIFY(snapshot.graph.last().parents.isEmpty());

        // Laid out: the merge's first parent continues its lane, the side commit opens one.
        const GraphLayout layout(snapshot.graph);
        QCOMPARE(layout.laneCount(), 2);
        QCOMPARE(layout.lanes().first(), 0);
        QCOMPARE(layout.edgeLanes().value(GraphLayout::edgeKey(merge, second)), 0);
        QCOMPARE(layout.edgeLanes().value(GraphLayout::edgeKey(merge, side)), 1);

        QCOMPARE(changeLines(snapshot), QStringList{u" M|a.txt"_s});
        QVERIFY(!snapshot.clean);
        QVERIFY(!snapshot.hasConflicts());
        QVERIFY(!snapshot.mergeInProgress);
        QVERIFY(!snapshot.revertInProgress);
    }

    // Loaded without its tags, then completed: the same snapshot as one loaded with them, also
    // where only a tag makes a commit one of the recent ones (a commit the reflog keeps).
    void tagsLoadedLater_data() {
        QTest::addColumn<bool>("tagged");
        QTest::newRow("tags") << true;
        QTest::newRow("no tags") << false;
    }
    void tagsLoadedLater() {
        QFETCH(bool, tagged);
        RepoFixture repo;
        const QString first = repo.commitFile(u"a.txt"_s, "a\n", u"First"_s);
        repo.commitFile(u"b.txt"_s, "b\n", u"Second"_s);
        const QString lost = repo.commitFile(u"c.txt"_s, "c\n", u"Reset away"_s);
        if (tagged) {
            repo.git({u"tag"_s, u"v1.0"_s, first});
            repo.git({u"tag"_s, u"-a"_s, u"kept"_s, u"-m"_s, u"Kept"_s, lost});
        }
        repo.git({u"reset"_s, u"-q"_s, u"--hard"_s, u"HEAD~1"_s});

        const RepositorySnapshot whole = m_git.load(repo.path());
        RepositorySnapshot later =
            m_git.load(repo.path(), {}, nullptr, GitService::TagLoading::Later);
        QVERIFY(!whole.tagsPending);
        QVERIFY(later.tagsPending);
        QVERIFY(later.tags.isEmpty());
        for (const GitGraphRow& row : later.graph)
            QVERIFY2(!row.decoration.contains(u"tag:"_s), qPrintable(row.decoration));
        QCOMPARE(whole.recentCommits.size(), tagged ? 3 : 2);
        QCOMPARE(whole.recentCommits.first().hash == lost.left(7), tagged);

        const TagListing listing = m_git.loadTags(repo.path());
        QCOMPARE(listing.tags.size(), tagged ? 2 : 0);
        QCOMPARE(listing.targets.size(), listing.tags.size());
        if (tagged) { // the commit, not the tag object
            const qsizetype kept = listing.tags.indexOf(GitTag{u"kept"_s, lost.left(7)});
            QVERIFY(kept >= 0);
            QCOMPARE(listing.targets.at(kept), lost);
        }
        GitService::completeTags(later, listing);
        QCOMPARE(later, whole);
    }

    // A tag is listed by its own name, even where the name is also a branch's or has folders.
    void tagNames() {
        RepoFixture repo;
        const QString first = repo.commitFile(u"a.txt"_s, "a\n", u"First commit"_s);
        repo.git({u"tag"_s, u"main"_s});
        repo.git({u"tag"_s, u"release/2.0"_s});
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.tags.size(), 2);
        QCOMPARE(snapshot.tags.at(0).name, u"release/2.0"_s);
        QCOMPARE(snapshot.tags.at(1).name, u"main"_s);
        QVERIFY(first.startsWith(snapshot.tags.at(1).hash));
    }

    void detachedHead() {
        RepoFixture repo;
        repo.commitFile(u"a.txt"_s, "a\n", u"one"_s);
        repo.commitFile(u"a.txt"_s, "b\n", u"two"_s);
        repo.git({u"checkout"_s, u"-q"_s, u"--detach"_s, u"HEAD~1"_s});
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.branch, u"HEAD"_s);
        QVERIFY(std::none_of(snapshot.branches.cbegin(), snapshot.branches.cend(),
                             [](const GitBranch& b) { return b.current; }));
        QVERIFY(!snapshot.hasUpstream);
        QVERIFY(snapshot.clean);
    }

    // Entries of the status, for names that trip up naive parsing.
    void changes_data() {
        QTest::addColumn<QStringList>("files");    // committed first
        QTest::addColumn<QStringList>("commands"); // git commands, arguments split at '|'
        QTest::addColumn<QStringList>("untracked");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("staged rename listed once")
            << QStringList{u"old name.txt"_s} << QStringList{u"mv|old name.txt|new name.txt"_s}
            << QStringList() << QStringList{u"R |new name.txt|old name.txt"_s};
        QTest::newRow("one-character name")
            << QStringList() << QStringList() << QStringList{u"a"_s} << QStringList{u"??|a"_s};
        QTest::newRow("glob characters and spaces")
            << QStringList{u"*"_s, u"[ab]"_s} << QStringList{u"rm|-q|--cached|[ab]"_s}
            << QStringList{u"x?y"_s, u"dir with space/f *.txt"_s, u"-dash"_s}
            << QStringList{u"D |[ab]"_s, u"??|-dash"_s, u"??|[ab]"_s,
                           u"??|dir with space/f *.txt"_s, u"??|x?y"_s};
        // With copy detection on, a staged copy names its source like a rename does.
        QTest::newRow("staged copy") << QStringList{u"src.txt"_s}
                                     << QStringList{u"config|status.renames|copies"_s, u"add|-A"_s}
                                     << QStringList{u"copy.txt"_s, u"src.txt"_s}
                                     << QStringList{u"C |copy.txt|src.txt"_s, u"M |src.txt"_s};
        QTest::newRow("cyrillic name")
            << QStringList() << QStringList() << QStringList{u"файл.txt"_s}
            << QStringList{u"??|файл.txt"_s};
        // One entry each, whatever the name holds.
        QTest::newRow("line breaks in names")
            << QStringList{u"two\nlines.txt"_s} << QStringList{u"mv|two\nlines.txt|moved\nhere"_s}
            << QStringList{u"\nfirst"_s, u"last\n"_s}
            << QStringList{u"R |moved\nhere|two\nlines.txt"_s, u"??|\nfirst"_s, u"??|last\n"_s};
    }
    void changes() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, untracked);
        RepoFixture repo;
        repo.commitFile(u"base.txt"_s, "base\n", u"base"_s);
        for (const QString& file : files)
            repo.write(file, kLongText);
        if (!files.isEmpty())
            repo.commit(u"files"_s);
        // Untracked files get the committed content of src.txt plus a line, so a copy of it
        // is detectable and src.txt itself counts as modified.
        for (const QString& file : untracked)
            repo.write(file, kLongText + "extra\n");
        for (const QString& command : commands) {
            repo.git(QStringList{u"--literal-pathspecs"_s} + command.split(u'|'));
            QCOMPARE(repo.lastExitCode(), 0);
        }
        QTEST(changeLines(m_git.load(repo.path())), "expected");
    }

    void conflictAndMergeInProgress() {
        RepoFixture repo;
        repo.makeConflict();
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(changeLines(snapshot), QStringList{u"UU|conflict.txt"_s});
        QVERIFY(snapshot.hasConflicts());
        QVERIFY(snapshot.changes.first().conflicted());
        QVERIFY(!snapshot.changes.first().staged());
        QVERIFY(snapshot.mergeInProgress);
        QVERIFY(!snapshot.revertInProgress);
    }

    void revertInProgress() {
        RepoFixture repo;
        repo.commitFile(u"f.txt"_s, "1\n", u"one"_s);
        const QString two = repo.commitFile(u"f.txt"_s, "2\n", u"two"_s);
        repo.commitFile(u"f.txt"_s, "3\n", u"three"_s);
        repo.git({u"revert"_s, u"--no-edit"_s, two}); // stops with a conflict
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QVERIFY(snapshot.revertInProgress);
        QVERIFY(!snapshot.mergeInProgress);
        QVERIFY(snapshot.hasConflicts());
    }

    void upstreams() {
        RepoFixture remote(false);
        remote.git({u"init"_s, u"-q"_s, u"--bare"_s, u"--initial-branch=main"_s});
        RepoFixture repo;
        repo.commitFile(u"f.txt"_s, "1\n", u"one"_s);
        repo.git({u"remote"_s, u"add"_s, u"origin"_s, remote.path()});
        repo.git({u"push"_s, u"-q"_s, u"-u"_s, u"origin"_s, u"main"_s});
        // One commit only upstream, two only here.
        repo.git({u"checkout"_s, u"-q"_s, u"--detach"_s});
        repo.commitFile(u"up.txt"_s, "u\n", u"upstream only"_s);
        repo.git({u"push"_s, u"-q"_s, u"origin"_s, u"HEAD:main"_s});
        repo.git({u"checkout"_s, u"-q"_s, u"main"_s});
        repo.commitFile(u"f.txt"_s, "2\n", u"two"_s);
        repo.commitFile(u"f.txt"_s, "3\n", u"three"_s);
        repo.git({u"fetch"_s, u"-q"_s, u"origin"_s});

        RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.ahead, 2);
        QCOMPARE(snapshot.behind, 1);
        QVERIFY(snapshot.hasUpstream);
        QCOMPARE(snapshot.branches.first().upstream, std::optional<QString>(u"origin/main"_s));

        // The upstream branch is deleted on the remote and pruned here: "[gone]".
        repo.git({u"push"_s, u"-q"_s, u"origin"_s, u"HEAD:refs/heads/keep"_s});
        remote.git({u"symbolic-ref"_s, u"HEAD"_s, u"refs/heads/keep"_s});
        repo.git({u"push"_s, u"-q"_s, u"origin"_s, u"--delete"_s, u"main"_s});
        repo.git({u"fetch"_s, u"-q"_s, u"--prune"_s, u"origin"_s});
        QVERIFY(repo.git({u"status"_s, u"-sb"_s}).contains(u"[gone]"_s));
        snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.ahead, 0);
        QCOMPARE(snapshot.behind, 0);
    }

    void remotes() {
        RepoFixture repo;
        repo.git({u"remote"_s, u"add"_s, u"origin"_s, u"https://example.com/fetch.git"_s});
        repo.git(
            {u"remote"_s, u"set-url"_s, u"--push"_s, u"origin"_s, u"git@example.com:push.git"_s});
        repo.git(
            {u"remote"_s, u"add"_s, u"backup"_s, u"https://alice:s3cret@host.example/r.git"_s});
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.remotes, (QStringList{u"backup · https://***@host.example/r.git"_s,
                                                u"origin · https://example.com/fetch.git"_s}));
        QCOMPARE(snapshot.remoteNames, (QStringList{u"backup"_s, u"origin"_s}));
    }

    void extraGraphRevisions() {
        RepoFixture repo;
        for (int i = 0; i < 65; ++i)
            repo.git({u"commit"_s, u"-q"_s, u"--allow-empty"_s, u"-m"_s, u"c%1"_s.arg(i)});
        // A commit that only a deleted branch reached, made without touching HEAD's reflog.
        const QString tree = repo.git({u"rev-parse"_s, u"HEAD~30^{tree}"_s}).trimmed();
        const QString lost =
            repo.git({u"commit-tree"_s, tree, u"-p"_s, u"HEAD~30"_s, u"-m"_s, u"lost"_s}).trimmed();
        repo.git({u"branch"_s, u"gone"_s, lost});
        repo.git({u"branch"_s, u"-q"_s, u"-D"_s, u"gone"_s});
        QCOMPARE(repo.lastExitCode(), 0);

        const RepositorySnapshot plain = m_git.load(repo.path());
        QCOMPARE(plain.graph.size(), 60);
        QVERIFY(!hashesOf(plain.graph).contains(lost));

        const QString missing = QString(40, u'e');
        const QStringList ignored{lost.toUpper(), lost.left(39), u"--all"_s,
                                  u"HEAD"_s,      lost + u'0',   u" "_s + lost};
        QCOMPARE(hashesOf(m_git.load(repo.path(), ignored).graph), hashesOf(plain.graph));

        const RepositorySnapshot withLost = m_git.load(repo.path(), {lost, missing});
        QCOMPARE(withLost.graph.size(), 60);
        QVERIFY(hashesOf(withLost.graph).contains(lost));
    }

    // The commits git makes for stash entries are no history: neither the recent commits nor the
    // graph show them, and the graph still fills its 60 rows with real commits.
    void stashCommitsStayOut() {
        RepoFixture repo;
        QStringList real;
        for (int i = 0; i < 64; ++i)
            real << repo.commitFile(u"a.txt"_s, QByteArray::number(i) + '\n', u"c%1"_s.arg(i));
        repo.write(u"a.txt"_s, "changed\n");
        repo.git({u"stash"_s, u"push"_s, u"-q"_s, u"-m"_s, u"with a message"_s});
        repo.write(u"a.txt"_s, "changed again\n");
        repo.write(u"new.txt"_s, "untracked\n");
        repo.git({u"stash"_s, u"push"_s, u"-q"_s, u"--include-untracked"_s});
        QCOMPARE(repo.git({u"stash"_s, u"list"_s}).count(u'\n'), 2);
        std::reverse(real.begin(), real.end());

        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QStringList recent;
        for (const GitCommit& commit : snapshot.recentCommits)
            recent << commit.subject;
        QCOMPARE(recent, (QStringList{u"c63"_s, u"c62"_s, u"c61"_s, u"c60"_s, u"c59"_s}));
        QCOMPARE(hashesOf(snapshot.graph), real.mid(0, 60));

        // More stash commits than the walk leaves room for at first (three an entry here).
        for (int i = 0; i < 14; ++i) {
            repo.write(u"new.txt"_s, QByteArray::number(i) + '\n');
            repo.git({u"stash"_s, u"push"_s, u"-q"_s, u"--include-untracked"_s});
        }
        const RepositorySnapshot many = m_git.load(repo.path());
        QCOMPARE(hashesOf(many.graph), real.mid(0, 60));
        QCOMPARE(many.recentCommits.constFirst().subject, u"c63"_s);
    }

    void subfolder() {
        RepoFixture repo;
        repo.commitFile(u"deep/er/f.txt"_s, "x\n", u"one"_s);
        const RepositorySnapshot snapshot = m_git.load(repo.filePath(u"deep/er"_s));
        QCOMPARE(snapshot.path, QDir(repo.path()).canonicalPath());
        QCOMPARE(snapshot.name, QFileInfo(snapshot.path).fileName());
        QCOMPARE(snapshot.branch, u"main"_s);

        // A relative folder works from the current folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(repo.path()));
        const RepositorySnapshot relative = m_git.load(u"deep"_s);
        const QList<GitCommit> history = m_git.loadHistory(u"deep/er"_s, 5, 0);
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(relative.path, snapshot.path);
        QCOMPARE(history.size(), 1);
    }

    void folderErrors() {
        RepoFixture repo;
        repo.commitFile(u"f.txt"_s, "x\n", u"one"_s);
        const QString missing = repo.filePath(u"no such folder"_s);
        QCOMPARE(errorOf([&] { m_git.load(missing); }), u"Папка не найдена: "_s + missing);
        QCOMPARE(errorOf([&] { m_git.load(repo.filePath(u"f.txt"_s)); }),
                 u"Папка не найдена: "_s + repo.filePath(u"f.txt"_s));
        QCOMPARE(errorOf([&] { m_git.load(repo.filePath(u".git"_s)); }),
                 u"Выбранная папка не находится внутри Git-репозитория."_s);
        QCOMPARE(errorOf([&] { m_git.load(repo.filePath(u".git/refs"_s)); }),
                 u"Выбранная папка не находится внутри Git-репозитория."_s);

        RepoFixture plain(false);
        QDir().mkpath(plain.filePath(u"sub"_s));
        qputenv("GIT_CEILING_DIRECTORIES", QFileInfo(plain.path()).absolutePath().toUtf8());
        const QString message = errorOf([&] { m_git.load(plain.filePath(u"sub"_s)); });
        qunsetenv("GIT_CEILING_DIRECTORIES");
        // Our own sentence (a catalogue key) first, git's text beneath.
        QVERIFY2(message.startsWith(u"notAGitRepository\n\nfatal: not a git repository"_s),
                 qPrintable(message));

        // A bare repository has no working tree to show: said as such, also from inside it.
        RepoFixture bare(false);
        bare.git({u"init"_s, u"-q"_s, u"--bare"_s});
        const QString bareMessage =
            engineText(QLatin1String(textKey::bareRepositoryIsNotSupported));
        QCOMPARE(errorOf([&] { m_git.load(bare.path()); }), bareMessage);
        QCOMPARE(errorOf([&] { m_git.load(bare.filePath(u"refs"_s)); }), bareMessage);

        // Without git, the hint to install it comes first.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", plain.path().toUtf8());
        GitService withoutGit;
        const QString missingGit = errorOf([&] { withoutGit.load(repo.path()); });
        qputenv("PATH", path);
        QVERIFY2(missingGit.startsWith(u"gitIsNotInstalledOrWasNotFound\n\n"_s),
                 qPrintable(missingGit));
    }

    // In a large work tree the untracked files have a run of their own beside a status without
    // them: the changes are still what the status lists, from any folder of the work tree.
    // Where git caches the status, or the work tree has submodules, one status runs.
    void untrackedFilesOfALargeWorkTree() {
        RepoFixture repo;
        // 12 000 files in the index (over a megabyte of it), none of them on disk.
        QByteArray script = "commit refs/heads/main\ncommitter A <a@x> 1700000000 +0000\n"
                            "data 3\nbig\n";
        for (int i = 0; i < 12000; ++i) {
            script += "M 644 inline tracked/folder-" + QByteArray::number(i % 40) +
                      "/file-number-" + QByteArray::number(i) + ".txt\ndata 2\nx\n";
        }
        repo.gitBytes({u"fast-import"_s, u"--quiet"_s}, script);
        repo.git({u"read-tree"_s, u"main"_s});
        repo.write(u"tracked/folder-1/file-number-1.txt"_s, "changed\n");
        repo.git({u"add"_s, u"tracked/folder-1/file-number-1.txt"_s});
        repo.write(u".gitignore"_s, "*.log\n");
        repo.write(u"ignored.log"_s, "not listed\n");
        repo.write(u"deep/er/new file.txt"_s, "new\n");
        repo.write(u"sub/a.txt"_s, "a\n");
        repo.git({u"init"_s, u"-q"_s, repo.filePath(u"nested"_s)});
        QCOMPARE(repo.lastExitCode(), 0);
        const auto listed = [&repo] {
            return parse::status(repo.gitBytes({u"status"_s, u"--porcelain=v1"_s, u"--branch"_s,
                                                u"--untracked-files=all"_s, u"-z"_s}))
                .changes;
        };
        const QList<GitChange> expected = listed();
        QCOMPARE(expected.size(), 12000 + 4);

        SnapshotTiming timing;
        GitService fourCores;
        fourCores.processors = 4;
        for (const QString& folder : {repo.path(), repo.filePath(u"sub"_s)}) {
            const RepositorySnapshot snapshot = fourCores.load(folder, {}, &timing);
            QVERIFY(timing.untrackedApart);
            QCOMPARE(snapshot.changes, expected);
        }
        GitService twoCores;
        twoCores.processors = 2;
        QCOMPARE(twoCores.load(repo.path(), {}, &timing).changes, expected);
        QVERIFY(!timing.untrackedApart);

        repo.git({u"config"_s, u"core.untrackedCache"_s, u"true"_s});
        GitService cached; // the guards' config is kept for a moment: a service of its own
        cached.processors = 4;
        QCOMPARE(cached.load(repo.path(), {}, &timing).changes, expected);
        QVERIFY(!timing.untrackedApart);

        repo.git({u"config"_s, u"core.untrackedCache"_s, u"false"_s});
        repo.write(u".gitmodules"_s, "");
        GitService withModules;
        withModules.processors = 4;
        QCOMPARE(withModules.load(repo.path(), {}, &timing).changes, listed());
        QVERIFY(!timing.untrackedApart);
    }

#ifdef Q_OS_UNIX
    void nonUtf8FileName() {
        RepoFixture repo;
        repo.commitFile(u"f.txt"_s, "x\n", u"one"_s);
        const QByteArray name = QFile::encodeName(repo.path()) + "/bad-\xff\xfe.txt";
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // QTemporaryDir cannot remove a name it cannot decode.
        const auto removeFile = qScopeGuard([&] { ::unlink(name.constData()); });
        // The snapshot opens; the name is shown with U+FFFD and marked.
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(changeLines(snapshot), QStringList{u"??|bad-\ufffd\ufffd.txt"_s});
        QVERIFY(snapshot.changes.first().nameNotUtf8);
    }
#endif

    void history() {
        RepoFixture repo;
        QStringList made;
        for (int i = 0; i < 5; ++i)
            made.prepend(repo.commitFile(u"f.txt"_s, QByteArray::number(i), u"c%1"_s.arg(i)));
        repo.git({u"checkout"_s, u"-q"_s, u"-b"_s, u"other"_s, u"HEAD~2"_s});
        repo.commitFile(u"g.txt"_s, "g", u"on other"_s);
        repo.git({u"checkout"_s, u"-q"_s, u"main"_s});

        auto page = [&](qint64 limit, qint64 skip) {
            QStringList hashes;
            for (const GitCommit& commit : m_git.loadHistory(repo.path(), limit, skip))
                hashes << commit.hash;
            return hashes;
        };
        const GitCommit newest = m_git.loadHistory(repo.path(), 1, 0).first();
        QCOMPARE(newest, (GitCommit{made.first(), u"c4"_s, u"Test Author"_s, newest.date}));
        QVERIFY(newest.date.has_value());
        QCOMPARE(page(2, 0), made.mid(0, 2)); // HEAD only: "on other" is not there
        QCOMPARE(page(2, 2), made.mid(2, 2));
        QCOMPARE(page(0, 0), made.mid(0, 1));            // limit below 1 reads one commit
        QCOMPARE(page(100, -5), made);                   // negative skip counts as 0
        QCOMPARE(page(1000, 0), made);                   // limit above 500 is 500
        QCOMPARE(page(10, 5), QStringList());            // past the end
        QCOMPARE(page(10, 4294967296LL), QStringList()); // huge skips stay past the end

        RepoFixture empty;
        QVERIFY(errorOf([&] {
                    m_git.loadHistory(empty.path(), 10, 0);
                }).contains(u"does not have any commits yet"_s));
    }
};

QTEST_GUILESS_MAIN(SnapshotTest)
#include "tst_snapshot.moc"
