// Merge, fast-forward, switch and pull (fast-forward, merge, rebase) on real repositories: a local
// file that git ignores is never written over by the commits coming in, whichever rule makes git
// ignore it.

#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

// Tests append the path that the refusal names.
const QString kRefusal =
    QStringLiteral("Операция отменена: локальный игнорируемый файл может быть перезаписан: ");

// Merge and FastForward both call merge. Only Merge gets a commit of its own on main (see build).
enum class Operation { Merge, FastForward, Switch, Pull, PullMerge, PullRebase };

bool isPull(Operation operation) {
    return operation == Operation::Pull || operation == Operation::PullMerge ||
           operation == Operation::PullRebase;
}

// Makes git ignore the local file: `committed` files go into the first commit (so they travel
// with a clone), `local` sets up the repository the operation runs in.
struct IgnoreRule {
    // Ordered by path. The files are written into the base commit, so a clone gets them as well.
    std::map<QString, QByteArray> committed;
    // Runs on the repository the operation uses, after its history is built and before the local
    // file is written.
    std::function<void(RepoFixture&)> local;
};

void noLocalSetup(RepoFixture&) {}

// The first commit with the rule's committed files.
void commitBase(RepoFixture& repo, const IgnoreRule& rule) {
    // base.txt keeps the base commit from being empty when the rule commits no files.
    repo.write(QStringLiteral("base.txt"), "base\n");
    for (const auto& [path, content] : rule.committed)
        repo.write(path, content);
    repo.commit(QStringLiteral("base"));
}

// Commits `incoming` (ignored or not, it is added by force).
void commitIncoming(RepoFixture& repo, const QString& incoming) {
    repo.write(incoming, "incoming\n");
    // --force is needed because `incoming` may match the committed ignore rule, and git add
    // refuses ignored paths without it.
    repo.git({QStringLiteral("add"), QStringLiteral("--force"), QStringLiteral("--"), incoming});
    repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
              QStringLiteral("incoming")});
}

} // namespace

// Lets addColumn and QFETCH carry these types.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(IgnoreRule)

class IncomingIgnoredTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;

    // The repository the operation runs in, on main, with a branch "feature" (or, for a pull,
    // an upstream) that brings `incoming`; the rule is set up and `local` written afterwards.
    // A pull that merges or rebases has a local commit of its own as well.
    struct Scene {
        // bare and upstream are set only for the pull operations.
        std::unique_ptr<RepoFixture> bare;
        std::unique_ptr<RepoFixture> upstream;
        // Constructed with false; build then gives it a repository by init or by clone into its
        // folder.
        RepoFixture repo{false};
    };

    // The order matters: history first, then the rule's local setup, then the local file. That way
    // the file is untracked and ignored by the time the operation runs.
    static void build(Scene& scene, Operation operation, const IgnoreRule& rule,
                      const QString& incoming, const QString& local) {
        RepoFixture& repo = scene.repo;
        if (isPull(operation)) {
            scene.bare = std::make_unique<RepoFixture>(false);
            scene.bare->git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"),
                             QStringLiteral("--initial-branch=main")});
            scene.upstream = std::make_unique<RepoFixture>();
            commitBase(*scene.upstream, rule);
            scene.upstream->git({QStringLiteral("remote"), QStringLiteral("add"),
                                 QStringLiteral("origin"), scene.bare->path()});
            scene.upstream->git({QStringLiteral("push"), QStringLiteral("-q"),
                                 QStringLiteral("origin"), QStringLiteral("main")});
            // The clone gets only the base commit. Incoming is pushed afterwards, so the clone is
            // one commit behind.
            repo.git({QStringLiteral("clone"), QStringLiteral("-q"), scene.bare->path(),
                      QStringLiteral(".")});
            commitIncoming(*scene.upstream, incoming);
            scene.upstream->git({QStringLiteral("push"), QStringLiteral("-q"),
                                 QStringLiteral("origin"), QStringLiteral("main")});
            // For PullMerge and PullRebase a local commit makes the histories diverge. A plain
            // Pull stays a fast-forward.
            if (operation != Operation::Pull)
                repo.commitFile(QStringLiteral("local.txt"), "local\n", QStringLiteral("local"));
        } else {
            repo.git({QStringLiteral("init"), QStringLiteral("-q"),
                      QStringLiteral("--initial-branch=main")});
            commitBase(repo, rule);
            repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"),
                      QStringLiteral("feature")});
            commitIncoming(repo, incoming);
            repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
            // Only Merge diverges. FastForward and Switch leave main at base.
            if (operation == Operation::Merge)
                repo.commitFile(QStringLiteral("main.txt"), "main\n", QStringLiteral("main"));
        }
        rule.local(repo);
        repo.write(local, "precious local data\n");
        if (isPull(operation)) {
            // Fetched ahead, so that the comparison of states sees only what the pull changes.
            repo.git({QStringLiteral("fetch"), QStringLiteral("-q")});
        }
    }

    // Pull takes the service's default. The other pulls name their method explicitly.
    GitResult run(Operation operation, RepoFixture& repo) const {
        switch (operation) {
        case Operation::Merge:
        case Operation::FastForward:
            return m_git.merge(repo.path(), QStringLiteral("feature"));
        case Operation::Switch:
            return m_git.checkout(repo.path(), QStringLiteral("feature"));
        case Operation::Pull:
            return m_git.pull(repo.path());
        case Operation::PullMerge:
            return m_git.pull(repo.path(), {PullMethod::Merge, false});
        case Operation::PullRebase:
            return m_git.pull(repo.path(), {PullMethod::Rebase, false});
        }
        // Reached only for a value outside the enum.
        return {};
    }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        // Any git step that would open an editor fails at once instead of waiting.
        qputenv("GIT_EDITOR", "false");
    }

    void ignoredFilesSurvive_data() {
        // Six operations times eight cases gives 48 rows.
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<IgnoreRule>("rule");
        QTest::addColumn<QString>("incoming"); // committed on the other side
        QTest::addColumn<QString>("local");    // the ignored local file
        QTest::addColumn<QString>("named");    // the path the refusal names; empty: no refusal

        // Returns a setup that writes the given patterns to .git/info/exclude.
        const auto exclude = [](const QByteArray& patterns) {
            return [patterns](RepoFixture& repo) {
                repo.write(QStringLiteral(".git/info/exclude"), patterns);
            };
        };
        struct Case {
            const char* name;
            IgnoreRule rule;
            QString incoming;
            QString local;
            QString named;
        };
        const std::vector<Case> cases = {
            {".gitignore in a subfolder",
             {{{QStringLiteral("docs/.gitignore"), "local.ini\n"}}, noLocalSetup},
             QStringLiteral("docs/local.ini"),
             QStringLiteral("docs/local.ini"),
             QStringLiteral("docs/local.ini")},
            {".git/info/exclude",
             {{}, exclude("*.secret\n")},
             QStringLiteral("keys/deploy.secret"),
             QStringLiteral("keys/deploy.secret"),
             QStringLiteral("keys/deploy.secret")},
            {"core.excludesFile",
             {{},
              [](RepoFixture& repo) {
                  // An absolute path, given to git config as it is.
                  const QString file = repo.filePath(QStringLiteral(".git/personal-excludes"));
                  repo.write(QStringLiteral(".git/personal-excludes"), "*.local\n");
                  repo.git({QStringLiteral("config"), QStringLiteral("core.excludesFile"), file});
              }},
             QStringLiteral("settings.local"),
             QStringLiteral("settings.local"),
             QStringLiteral("settings.local")},
            {"folder pattern",
             {{{QStringLiteral(".gitignore"), "conf/\n"}}, noLocalSetup},
             QStringLiteral("conf/app.ini"),
             QStringLiteral("conf/app.ini"),
             QStringLiteral("conf/app.ini")},
            {"ignored folder where a file comes",
             {{{QStringLiteral(".gitignore"), "build/\n"}}, noLocalSetup},
             QStringLiteral("build"),
             QStringLiteral("build/out.o"),
             QStringLiteral("build/out.o")},
            {"ignored file where a folder comes",
             {{{QStringLiteral(".gitignore"), "cache\n"}}, noLocalSetup},
             QStringLiteral("cache/a.txt"),
             QStringLiteral("cache"),
             QStringLiteral("cache")},
            {"pattern in another case, core.ignorecase",
             {{},
              [exclude](RepoFixture& repo) {
                  // The pattern is in upper case and the path in lower case, so the file is
                  // ignored only through core.ignorecase.
                  repo.git({QStringLiteral("config"), QStringLiteral("core.ignorecase"),
                            QStringLiteral("true")});
                  exclude("SECRET.TXT\n")(repo);
              }},
             QStringLiteral("secret.txt"),
             QStringLiteral("secret.txt"),
             QStringLiteral("secret.txt")},
            {"ignored file elsewhere",
             {{{QStringLiteral(".gitignore"), "*.log\n"}}, noLocalSetup},
             QStringLiteral("src/a.txt"),
             QStringLiteral("run.log"),
             QString()},
        };
        // Each operation is paired with each case, and rows are named "operation, case".
        for (auto [operation, label] :
             {std::pair{Operation::Merge, "merge"},
              std::pair{Operation::FastForward, "fast-forward"},
              std::pair{Operation::Switch, "switch"}, std::pair{Operation::Pull, "pull"},
              std::pair{Operation::PullMerge, "pull, merge"},
              std::pair{Operation::PullRebase, "pull, rebase"}}) {
            for (const Case& c : cases) {
                QTest::addRow("%s, %s", label, c.name)
                    << operation << c.rule << c.incoming << c.local << c.named;
            }
        }
    }
    void ignoredFilesSurvive() {
        QFETCH(Operation, operation);
        QFETCH(IgnoreRule, rule);
        QFETCH(QString, incoming);
        QFETCH(QString, local);
        QFETCH(QString, named);
        Scene scene;
        build(scene, operation, rule, incoming, local);
        RepoFixture& repo = scene.repo;
        // Taken after build, including the fetch for pulls, so a refusal must leave both
        // unchanged.
        const QString before = repo.state();
        const QString head = repo.head();

        const GitResult result = run(operation, repo);
        // The local file keeps its content in every row, whether the operation is refused or not.
        QCOMPARE(repo.read(local), QByteArray("precious local data\n"));
        // An empty `named` means the ignored file is not in the way, so the operation must succeed
        // and write `incoming`.
        if (named.isEmpty()) {
            QVERIFY2(result.ok(), qPrintable(result.message()));
            QCOMPARE(repo.read(incoming), QByteArray("incoming\n"));
            return;
        }
        // A refusal exits with 1, names the path, and leaves HEAD and the recorded state as
        // before.
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.message(), kRefusal + named);
        QCOMPARE(repo.head(), head);
        QCOMPARE(repo.state(), before);
    }

    // The protection takes the whole merge result: a conflict stops the merge as before, and the
    // conflicted file is written, but only once no ignored file is in the way.
    void conflictingMergeStillStops() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "base\n", QStringLiteral("base"));
        repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"),
                  QStringLiteral("feature")});
        repo.commitFile(QStringLiteral("a.txt"), "theirs\n", QStringLiteral("theirs"));
        // Feature brings both a conflicting a.txt and a file under the folder that main excludes.
        commitIncoming(repo, QStringLiteral("gen/out.txt"));
        repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
        repo.commitFile(QStringLiteral("a.txt"), "ours\n", QStringLiteral("ours"));
        repo.write(QStringLiteral(".git/info/exclude"), "gen/\n");
        repo.write(QStringLiteral("gen/out.txt"), "precious local data\n");
        const QString before = repo.state();

        // The ignored file stops the merge before the a.txt conflict is reached.
        const GitResult refused = m_git.merge(repo.path(), QStringLiteral("feature"));
        QCOMPARE(refused.message(), kRefusal + QStringLiteral("gen/out.txt"));
        QCOMPARE(repo.state(), before);

        // Once the ignored file is gone, the merge runs into the conflict.
        QVERIFY(QFile::remove(repo.filePath(QStringLiteral("gen/out.txt"))));
        const GitResult merged = m_git.merge(repo.path(), QStringLiteral("feature"));
        QVERIFY(!merged.ok());
        // MERGE_HEAD shows that git stopped the merge for the conflict to be resolved.
        QVERIFY(QFile::exists(repo.filePath(QStringLiteral(".git/MERGE_HEAD"))));
        QCOMPARE(repo.read(QStringLiteral("gen/out.txt")), QByteArray("incoming\n"));
    }
};

QTEST_GUILESS_MAIN(IncomingIgnoredTest)
#include "tst_incoming_ignored.moc"
