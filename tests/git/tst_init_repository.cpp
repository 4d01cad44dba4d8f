/*
 * Tests initRepository end to end on real folders. It creates the target folder and writes the
 * starter files, and on request makes a first commit on the chosen branch. A refused call must
 * leave the parent folder exactly as it was. Once git init has run, a failure is reported as a
 * partial creation and nothing is removed. gitIn checks the results with git outside the service.
 * A NoIdentity object clears the git identity for the test that holds it, and initTestCase must
 * isolate the environment before any test runs.
 */
#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

// The same message is expected for a target inside a repository, a target holding an entry named
// .git, and a second init of one folder.
const QString kAlreadyExists =
    QStringLiteral("Эта папка уже находится в репозитории. Откройте его вместо создания нового.");

// Runs git in `folder` outside the service, for checking results.
QString gitIn(const QString& folder, const QStringList& args, int* exitCode = nullptr) {
    // The write channel is closed so that a git waiting on input ends. The call waits up to 60 s
    // and returns standard output only.
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), args);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

StarterFiles starterFiles(const QString& path) {
    // The test below uses files[2] as the .gitignore.
    return RepositoryTemplates::files(QStringLiteral("Anna"), QStringLiteral("Python"),
                                      QStringLiteral("MIT"), path, true);
}

// Everything below `folder`, as relative paths, to show that nothing was created.
QStringList listing(const QString& folder) {
    QStringList entries;
    // Hidden and System make .git entries and links count, so a refusal that created any of them
    // would show up.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    // Sorted so that before and after listings compare regardless of iteration order.
    entries.sort();
    return entries;
}

// Drops the identity the test environment gives git and makes git use configured values only,
// for the life of the object.
class NoIdentity {
public:
    // Saves and unsets the four identity variables. It then replaces the global config with one
    // that sets user.useConfigOnly, so git cannot fall back on a guessed identity.
    NoIdentity() {
        for (const char* name : kNames) {
            m_saved << qgetenv(name);
            qunsetenv(name);
        }
        m_config = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral(".gitconfig"));
        QFile::remove(m_config);
        gitIn(QDir::tempPath(), {QStringLiteral("config"), QStringLiteral("--global"),
                                 QStringLiteral("user.useConfigOnly"), QStringLiteral("true")});
    }
    // Removes that config and puts the saved values back, in kNames order.
    ~NoIdentity() {
        QFile::remove(m_config);
        for (int i = 0; i < 4; ++i)
            qputenv(kNames[i], m_saved.at(i));
    }

private:
    static constexpr const char* kNames[4] = {"GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL",
                                              "GIT_COMMITTER_NAME", "GIT_COMMITTER_EMAIL"};
    // One entry per kNames entry, in the same order.
    QList<QByteArray> m_saved;
    QString m_config;
};

} // namespace

class InitRepositoryTest : public QObject {
    Q_OBJECT

private:
    GitService m_service;

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void createsWithFilesAndFirstCommit() {
        QTemporaryDir parent;
        // The path has two folders that do not exist yet and a name with a space.
        const QString path = parent.filePath(QStringLiteral("new/my app"));
        StarterFiles files = starterFiles(path);
        // A .gitignore that ignores another starter file does not keep it out of the commit.
        files[2].content += QStringLiteral("LICENSE\n");
        // The final true asks for the first commit.
        const InitRepositoryResult outcome =
            m_service.initRepository(path, QStringLiteral("trunk"), files, true);
        QVERIFY(std::holds_alternative<GitInitResult>(outcome));
        // initOutcome yields the GitResult from either alternative of the outcome.
        const GitResult& result = initOutcome(outcome);
        QCOMPARE(result.stdErr, QString());
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.stdOut.contains(QLatin1String("Initialized empty Git repository")));

        QCOMPARE(gitIn(path, {QStringLiteral("branch"), QStringLiteral("--show-current")}),
                 QStringLiteral("trunk\n"));
        QCOMPARE(gitIn(path, {QStringLiteral("log"), QStringLiteral("--format=%s")}),
                 QStringLiteral("Initial commit\n"));
        // LICENSE is committed even though the edited .gitignore lists it.
        QCOMPARE(gitIn(path, {QStringLiteral("ls-tree"), QStringLiteral("--name-only"),
                              QStringLiteral("HEAD")}),
                 QStringLiteral(".gitignore\nLICENSE\nREADME.md\n"));
        QCOMPARE(gitIn(path, {QStringLiteral("status"), QStringLiteral("--porcelain")}), QString());
        // Each file on disk is byte for byte its content in UTF-8.
        for (const StarterFile& file : files) {
            QFile written(QDir(path).filePath(file.name));
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), file.content.toUtf8());
        }
    }

    void refusals_data() {
        // An empty setup means nothing is prepared, so the target folder does not exist.
        QTest::addColumn<QString>("setup"); // what is in place before the call
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("message");
        QTest::newRow("parent inside another repository")
            << QStringLiteral("repository") << QStringLiteral("main") << kAlreadyExists;
        QTest::newRow("bad branch name")
            << QString() << QStringLiteral("main..x")
            << QStringLiteral("fatal: 'main..x' is not a valid branch name");
        QTest::newRow("branch name like an option")
            << QString() << QStringLiteral("-x")
            << QStringLiteral("fatal: '-x' is not a valid branch name");
        QTest::newRow("existing README") << QStringLiteral("readme") << QStringLiteral("main")
                                         << QStringLiteral("starterFileExists: README.md");
        QTest::newRow("existing LICENSE folder")
            << QStringLiteral("license folder") << QStringLiteral("main")
            << QStringLiteral("starterFileExists: LICENSE");
        QTest::newRow("dangling link named .git")
            << QStringLiteral("git link") << QStringLiteral("main") << kAlreadyExists;
        QTest::newRow("unknown starter file")
            << QStringLiteral("bad name") << QStringLiteral("main")
            << QStringLiteral("Недопустимое имя начального файла.");
    }
    void refusals() {
        QFETCH(QString, setup);
        QFETCH(QString, branch);
        QFETCH(QString, message);
        QTemporaryDir parent;
        QString path = parent.filePath(QStringLiteral("target"));
        StarterFiles files = starterFiles(path);
        if (setup == QLatin1String("repository")) {
            gitIn(parent.path(), {QStringLiteral("init"), QStringLiteral("-q")});
            // Even a target several levels down, with folders that do not exist yet, counts as
            // inside the repository.
            path = parent.filePath(QStringLiteral("a/b/new"));
        } else if (setup == QLatin1String("readme")) {
            QDir().mkpath(path);
            QFile readme(QDir(path).filePath(QStringLiteral("README.md")));
            QVERIFY(readme.open(QIODevice::WriteOnly));
            readme.write("mine\n");
        } else if (setup == QLatin1String("license folder")) {
            QDir().mkpath(QDir(path).filePath(QStringLiteral("LICENSE")));
        } else if (setup == QLatin1String("git link")) {
            QDir().mkpath(path);
            // The link points at nothing, but an entry named .git is enough to refuse.
            QVERIFY(QFile::link(parent.filePath(QStringLiteral("nowhere")),
                                QDir(path).filePath(QStringLiteral(".git"))));
        } else if (setup == QLatin1String("bad name")) {
            // A name that climbs out of the target folder.
            files.append({QStringLiteral("../escape.txt"), QStringLiteral("x")});
        }
        const QStringList before = listing(parent.path());

        const InitRepositoryResult outcome = m_service.initRepository(path, branch, files, false);
        QVERIFY(std::holds_alternative<GitResult>(outcome));
        const GitResult& result = initOutcome(outcome);
        QCOMPARE(result.exitCode == 0, false);
        QCOMPARE(result.message(), message);
        // Proves that the refusal created no folder and wrote no file.
        QCOMPARE(listing(parent.path()), before);
        if (setup == QLatin1String("readme")) {
            QFile readme(QDir(path).filePath(QStringLiteral("README.md")));
            QVERIFY(readme.open(QIODevice::ReadOnly));
            QCOMPARE(readme.readAll(), QByteArray("mine\n"));
        }
    }

    void emptyPathIsRefused() {
        // A path of only spaces counts as empty.
        const GitResult result = initOutcome(
            m_service.initRepository(QStringLiteral("  "), QStringLiteral("main"), {}, false));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdErr, QStringLiteral("Укажите папку репозитория."));
    }

    void withoutFirstCommitNoIdentityIsNeeded() {
        NoIdentity noIdentity;
        QTemporaryDir parent;
        const QString path = parent.filePath(QStringLiteral("plain"));
        const StarterFiles files = starterFiles(path);
        const InitRepositoryResult outcome =
            m_service.initRepository(path, QStringLiteral("main"), files, false);
        QVERIFY(std::holds_alternative<GitInitResult>(outcome));
        QCOMPARE(initOutcome(outcome).exitCode, 0);
        int exitCode = 0;
        gitIn(path,
              {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("HEAD")},
              &exitCode);
        // Git exits non-zero when HEAD cannot be resolved, so no commit was made.
        QVERIFY(exitCode != 0); // no commit
        QCOMPARE(gitIn(path, {QStringLiteral("status"), QStringLiteral("--porcelain")}),
                 QStringLiteral("?? .gitignore\n?? LICENSE\n?? README.md\n"));
    }

    // The identity is checked before anything is written: the target folder must not exist after
    // the refusal.
    void firstCommitNeedsAnIdentity() {
        NoIdentity noIdentity;
        QTemporaryDir parent;
        const QString path = parent.filePath(QStringLiteral("new"));
        const GitResult result = initOutcome(
            m_service.initRepository(path, QStringLiteral("main"), starterFiles(path), true));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdErr,
                 QStringLiteral("Для начального коммита настройте имя и email Git в настройках "
                                "приложения или терминале либо отключите начальный коммит."));
        QVERIFY(!QFileInfo::exists(path));
    }

    void firstCommitWithoutFilesIsEmpty() {
        QTemporaryDir parent;
        const QString path = parent.filePath(QStringLiteral("empty"));
        const InitRepositoryResult outcome =
            m_service.initRepository(path, QStringLiteral("main"), {}, true);
        QVERIFY(std::holds_alternative<GitInitResult>(outcome));
        QCOMPARE(initOutcome(outcome).exitCode, 0);
        QCOMPARE(gitIn(path, {QStringLiteral("log"), QStringLiteral("--format=%s")}),
                 QStringLiteral("Initial commit\n"));
        // The first commit exists but its tree is empty.
        QCOMPARE(gitIn(path, {QStringLiteral("ls-tree"), QStringLiteral("HEAD")}), QString());
    }

    // Once git init ran, a failing step is reported as a partial creation and nothing is undone.
    void failedCommitIsAPartialCreation() {
        QTemporaryDir parent;
        const QString path = parent.filePath(QStringLiteral("partial"));
        const QString config =
            QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral(".gitconfig"));
        // Signing with a program that always fails makes the commit fail only after git init and
        // the staging have run.
        gitIn(QDir::tempPath(), {QStringLiteral("config"), QStringLiteral("--global"),
                                 QStringLiteral("commit.gpgSign"), QStringLiteral("true")});
        gitIn(QDir::tempPath(), {QStringLiteral("config"), QStringLiteral("--global"),
                                 QStringLiteral("gpg.program"), QStringLiteral("false")});
        const InitRepositoryResult outcome =
            m_service.initRepository(path, QStringLiteral("main"), starterFiles(path), true);
        // Removed right after the call, so signing does not reach later tests.
        QFile::remove(config);
        QVERIFY(std::holds_alternative<GitInitResult>(outcome));
        const GitResult& result = initOutcome(outcome);
        QVERIFY(result.exitCode != 0);
        // stdErr starts with the key line, and git's own error follows it.
        QVERIFY2(result.stdErr.startsWith(QLatin1String("repositoryCreatedPartially\n")),
                 qPrintable(result.stdErr));
        QVERIFY(result.stdErr.size() > QStringLiteral("repositoryCreatedPartially\n").size());
        QVERIFY(result.stdOut.contains(QLatin1String("Initialized empty Git repository")));
        QVERIFY(QFileInfo::exists(QDir(path).filePath(QStringLiteral(".git"))));
        QVERIFY(QFileInfo::exists(QDir(path).filePath(QStringLiteral("README.md"))));
        // The files were staged before the commit failed.
        QCOMPARE(gitIn(path, {QStringLiteral("diff"), QStringLiteral("--cached"),
                              QStringLiteral("--name-only")}),
                 QStringLiteral(".gitignore\nLICENSE\nREADME.md\n"));
    }

    // An existing empty folder is fine; an existing repository inside it is not.
    void existingFolder() {
        QTemporaryDir parent;
        const InitRepositoryResult first =
            m_service.initRepository(parent.path(), QStringLiteral("main"), {}, false);
        QCOMPARE(initOutcome(first).exitCode, 0);
        const InitRepositoryResult second =
            m_service.initRepository(parent.path(), QStringLiteral("main"), {}, false);
        // The second call finds the .git made by the first one.
        QVERIFY(std::holds_alternative<GitResult>(second));
        QCOMPARE(initOutcome(second).stdErr, kAlreadyExists);
    }
};

QTEST_GUILESS_MAIN(InitRepositoryTest)
#include "tst_init_repository.moc"
