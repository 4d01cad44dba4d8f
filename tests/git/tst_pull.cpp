// Pull of a branch that is behind or has diverged from its upstream, by merge or by rebase,
// against a bare repository in a temporary folder; local changes refused or put aside.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "support/RepoFixture.h"

#include <QtTest>

#include <memory>

using namespace corvant;
using corvant::test::RepoFixture;

Q_DECLARE_METATYPE(std::optional<PullMethod>)

namespace {

// A bare "origin", the repository under test cloned from it with one commit (a.txt), and a
// second clone that publishes the upstream's new work.
struct Remote {
    RepoFixture bare{false};
    RepoFixture repo{false};
    RepoFixture other{false};

    Remote() {
        bare.git({"init", "-q", "--bare", "--initial-branch=main"});
        repo.git({"init", "-q", "--initial-branch=main"});
        repo.commitFile("a.txt", "a\n", "base");
        repo.git({"remote", "add", "origin", bare.path()});
        repo.git({"push", "-q", "-u", "origin", "main"});
        other.git({"clone", "-q", bare.path(), "."});
    }

    // A commit of the upstream, published; its hash.
    QString publish(const QString& file, const QByteArray& content, const QString& subject) {
        const QString hash = other.commitFile(file, content, subject);
        other.git({"push", "-q", "origin", "main"});
        return hash;
    }
};

QStringList parentsOf(RepoFixture& repo, const QString& revision) {
    return repo.git({"rev-list", "--parents", "-n", "1", revision}).trimmed().split(' ').mid(1);
}

QString subjectOf(RepoFixture& repo, const QString& revision) {
    return repo.git({"log", "-1", "--format=%s", revision}).trimmed();
}

QStringList configPairs(const QString& config) {
    return config.split(';', Qt::SkipEmptyParts);
}

} // namespace

class PullTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        // A run that would ask for a message fails instead of waiting.
        qputenv("GIT_EDITOR", "false");
    }

    void configValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("setting"); // -1: rejected
        using S = parse::RebaseSetting;
        QTest::newRow("true") << "true" << int(S::True);
        QTest::newRow("Yes") << "Yes" << int(S::True);
        QTest::newRow("no value") << "" << int(S::True);
        QTest::newRow("1") << "1" << int(S::True);
        QTest::newRow("off") << "off" << int(S::False);
        QTest::newRow("0") << "0" << int(S::False);
        QTest::newRow("merges") << "merges" << int(S::Merges);
        QTest::newRow("m") << "m" << int(S::Merges);
        QTest::newRow("interactive") << "interactive" << int(S::Interactive);
        QTest::newRow("i") << "i\n" << int(S::Interactive);
        QTest::newRow("preserve, removed from git") << "preserve" << -1;
        QTest::newRow("typo") << "ture" << -1;
    }
    void configValues() {
        QFETCH(QString, value);
        QFETCH(int, setting);
        const auto read = parse::rebaseSetting(value);
        QCOMPARE(read.has_value(), setting >= 0);
        if (read)
            QCOMPARE(int(*read), setting);
    }

    // Both sides have a commit; the pull rebases or merges, by the options or the configuration.
    void divergedBranch_data() {
        QTest::addColumn<QString>("config"); // key=value;…
        QTest::addColumn<PullMethod>("configured");
        QTest::addColumn<std::optional<PullMethod>>("asked"); // nothing: the configured one
        using enum PullMethod;
        const std::optional<PullMethod> none;
        QTest::newRow("rebase asked") << "" << Merge << std::optional(Rebase);
        QTest::newRow("merge asked over pull.rebase=true")
            << "pull.rebase=true" << Rebase << std::optional(Merge);
        QTest::newRow("nothing configured") << "" << Merge << none;
        QTest::newRow("pull.rebase=true") << "pull.rebase=true" << Rebase << none;
        QTest::newRow("pull.rebase=merges") << "pull.rebase=merges" << Rebase << none;
        QTest::newRow("branch.main.rebase=false over pull.rebase=true")
            << "pull.rebase=true;branch.main.rebase=false" << Merge << none;
        QTest::newRow("a value git rejects is skipped")
            << "pull.rebase=true;branch.main.rebase=sometimes" << Rebase << none;
    }
    void divergedBranch() {
        QFETCH(QString, config);
        QFETCH(PullMethod, configured);
        QFETCH(std::optional<PullMethod>, asked);
        Remote remote;
        RepoFixture& repo = remote.repo;
        for (const QString& pair : configPairs(config))
            repo.git({"config", pair.section('=', 0, 0), pair.section('=', 1)});
        const QString theirs = remote.publish("b.txt", "b\n", "theirs");
        const QString ours = repo.commitFile("c.txt", "c\n", "ours");

        QCOMPARE(m_git.configuredPullMethod(repo.path()), configured);
        const PullMethod expected = asked.value_or(configured);
        const GitResult result =
            asked ? m_git.pull(repo.path(), {*asked, false}) : m_git.pull(repo.path());
        QVERIFY2(result.ok(), qPrintable(result.message()));

        QCOMPARE(repo.git({"branch", "--show-current"}).trimmed(), QString("main"));
        QCOMPARE(repo.read("b.txt"), QByteArray("b\n"));
        QCOMPARE(repo.read("c.txt"), QByteArray("c\n"));
        QVERIFY(repo.git({"status", "--porcelain"}).isEmpty());
        const QStringList parents = parentsOf(repo, "HEAD");
        if (expected == PullMethod::Rebase) {
            // The local commit again, now on top of the upstream's, and the old one left behind.
            QCOMPARE(parents, QStringList{theirs});
            QCOMPARE(subjectOf(repo, "HEAD"), QString("ours"));
            QVERIFY(repo.head() != ours);
            QCOMPARE(repo.git({"rev-list", "--count", "HEAD"}).trimmed(), QString("3"));
        } else {
            QCOMPARE(parents, (QStringList{ours, theirs}));
            QCOMPARE(subjectOf(repo, "HEAD"),
                     QString("Merge branch 'main' of ") + remote.bare.path());
        }
        // Nothing unfinished is left.
        QVERIFY(!repo.state().contains("marker: "));
    }

    // Uncommitted changes to a tracked file: a merge or rebase is refused without autostash and
    // changes nothing; with it, the changes come back on top of the result. A fast-forward keeps
    // them as git does.
    void localChanges_data() {
        QTest::addColumn<PullMethod>("method");
        QTest::addColumn<bool>("diverged");
        QTest::addColumn<bool>("autostash");
        QTest::addColumn<bool>("refused");
        for (const auto& [method, name] :
             {std::pair{PullMethod::Rebase, "rebase"}, std::pair{PullMethod::Merge, "merge"}}) {
            QTest::addRow("%s, diverged", name) << method << true << false << true;
            QTest::addRow("%s, diverged, autostash", name) << method << true << true << false;
            QTest::addRow("%s, behind only", name) << method << false << false << false;
        }
    }
    void localChanges() {
        QFETCH(PullMethod, method);
        QFETCH(bool, diverged);
        QFETCH(bool, autostash);
        QFETCH(bool, refused);
        Remote remote;
        RepoFixture& repo = remote.repo;
        const QString theirs = remote.publish("b.txt", "b\n", "theirs");
        if (diverged)
            repo.commitFile("c.txt", "c\n", "ours");
        repo.write("a.txt", "a, edited\n");
        repo.git({"add", "a.txt"});
        repo.write("a.txt", "a, edited twice\n");
        // Fetched ahead, so that a refusal is seen to change nothing at all.
        repo.git({"fetch", "-q"});
        const QString before = repo.state();
        const QString head = repo.head();

        const GitResult result = m_git.pull(repo.path(), {method, autostash});
        if (refused) {
            QCOMPARE(result.exitCode, 1);
            QCOMPARE(result.message(), engineText(textKey::pullNeedsCleanTree));
            QCOMPARE(repo.head(), head);
            QCOMPARE(repo.state(), before);
            return;
        }
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QVERIFY(repo.git({"merge-base", "--is-ancestor", theirs, "HEAD"}).isEmpty());
        QCOMPARE(repo.lastExitCode(), 0);
        QCOMPARE(repo.read("a.txt"), QByteArray("a, edited twice\n"));
        QCOMPARE(repo.read("b.txt"), QByteArray("b\n"));
        QVERIFY(repo.git({"stash", "list"}).isEmpty());
    }

    // A rebase writes what each local commit wrote: a file a local commit added and a later one
    // removed cannot come back over a local file that git now ignores.
    void rebaseKeepsIgnoredFileALocalCommitOnceHad() {
        Remote remote;
        RepoFixture& repo = remote.repo;
        remote.publish("b.txt", "b\n", "theirs");
        repo.commitFile("build.log", "old log\n", "add a log");
        repo.git({"rm", "-q", "build.log"});
        repo.commitFile(".gitignore", "*.log\n", "ignore logs");
        repo.write("build.log", "precious local data\n");
        repo.git({"fetch", "-q"});
        const QString before = repo.state();

        const GitResult refused = m_git.pull(repo.path(), {PullMethod::Rebase, false});
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.message(), ignoredFileRefusal("build.log"));
        QCOMPARE(repo.state(), before);

        // A merge writes only what the merged result changes, which leaves the log alone.
        const GitResult merged = m_git.pull(repo.path(), {PullMethod::Merge, false});
        QVERIFY2(merged.ok(), qPrintable(merged.message()));
        QCOMPARE(repo.read("build.log"), QByteArray("precious local data\n"));
    }

    // Refused before anything runs while git has an operation stopped; the fetch does not run.
    void unfinishedOperationRefused() {
        Remote remote;
        RepoFixture& repo = remote.repo;
        remote.publish("b.txt", "b\n", "theirs");
        repo.makeConflict();
        const QString before = repo.state();
        for (PullMethod method : {PullMethod::Merge, PullMethod::Rebase}) {
            const GitResult result = m_git.pull(repo.path(), {method, true});
            QCOMPARE(result.exitCode, 1);
            QCOMPARE(result.message(), engineText(textKey::finishGitOperationFirst));
            QCOMPARE(repo.state(), before);
        }
    }

    // A merge or rebase that stops on a conflict leaves the repository in it, for the user to
    // resolve; the pull's result says so.
    void stopsOnConflict_data() {
        QTest::addColumn<PullMethod>("method");
        QTest::newRow("rebase") << PullMethod::Rebase;
        QTest::newRow("merge") << PullMethod::Merge;
    }
    void stopsOnConflict() {
        QFETCH(PullMethod, method);
        Remote remote;
        RepoFixture& repo = remote.repo;
        remote.publish("a.txt", "theirs\n", "theirs");
        repo.commitFile("a.txt", "ours\n", "ours");

        const GitResult result = m_git.pull(repo.path(), {method, false});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.message(), engineText(textKey::pullStoppedOnConflicts));
        QVERIFY2(result.stdOut.contains("CONFLICT (content): Merge conflict in a.txt"),
                 qPrintable(result.stdOut));
        const RepositorySnapshot snapshot = m_git.load(repo.path());
        QCOMPARE(snapshot.sequence.has_value(), method == PullMethod::Rebase);
        QCOMPARE(snapshot.mergeInProgress, method == PullMethod::Merge);
        QVERIFY(snapshot.hasConflicts());
    }
};

QTEST_GUILESS_MAIN(PullTest)
#include "tst_pull.moc"
