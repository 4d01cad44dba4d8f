#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

// Programs a repository's config names (an fsmonitor hook, filters, diff drivers, hooks) are
// never run by reading the repository; the actions git runs them for keep them.
class RepositoryProgramsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_markers;
    QTemporaryDir m_scripts;

    // An executable script that leaves a marker named `name`, then passes its input (or the
    // file it is given) through.
    QString program(const QString& name) const {
        const QString path = m_scripts.filePath(name);
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return {};
        script.write(QStringLiteral("#!/bin/sh\ntouch '%1'\nif [ $# -gt 0 ] && [ -f \"$1\" ]; "
                                    "then cat \"$1\"; else cat; fi\n")
                         .arg(m_markers.filePath(name))
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QStringList markers() const {
        return QDir(m_markers.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

    void clearMarkers() {
        for (const QString& name : markers())
            QFile::remove(m_markers.filePath(name));
    }

    // A repository whose config (partly through an included file) names a program for each
    // thing a read could run, with two modified files.
    void makeHostile(RepoFixture& repo, const QString& monitorKey) {
        repo.write(QStringLiteral(".gitattributes"), "*.txt filter=evil diff=evil\n");
        repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("first"));
        repo.commitFile(QStringLiteral("b.txt"), "two\n", QStringLiteral("second"));
        const QString included = repo.filePath(QStringLiteral(".git/included.config"));
        QFile file(included);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("[filter \"evil\"]\n\tclean = %1\n\tsmudge = %2\n"
                           "\trequired = true\n[diff \"evil\"]\n\ttextconv = %3\n"
                           "\tcommand = %4\n")
                .arg(program("clean"), program("smudge"), program("textconv"), program("extdiff"))
                .toUtf8());
        file.close();
        repo.git({QStringLiteral("config"), QStringLiteral("include.path"), included});
        repo.git({QStringLiteral("config"), monitorKey, program("fsmonitor")});
        const QString hook = repo.filePath(QStringLiteral(".git/hooks/post-index-change"));
        QVERIFY(QFile::copy(program("post-index-change"), hook));
        // Files changed after the config is in place, with old times so that status compares
        // their content (and so would call the clean filter).
        repo.write(QStringLiteral("a.txt"), "one changed\n");
        repo.write(QStringLiteral("b.txt"), "two changed\n");
        for (const char* name : {"a.txt", "b.txt"}) {
            QFile changed(repo.filePath(QLatin1String(name)));
            QVERIFY(changed.open(QIODevice::ReadWrite));
            QVERIFY(changed.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                        QFileDevice::FileModificationTime));
        }
        clearMarkers();
    }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        QVERIFY(m_markers.isValid());
        QVERIFY(m_scripts.isValid());
    }

    void readsRunNoRepositoryProgram_data() {
        QTest::addColumn<QString>("monitorKey");
        QTest::newRow("core.fsmonitor") << "core.fsmonitor";
        QTest::newRow("upper-case key") << "core.FSMonitor";
    }
    void readsRunNoRepositoryProgram() {
        QFETCH(QString, monitorKey);
        RepoFixture repo;
        makeHostile(repo, monitorKey);
        // git itself runs them on these reads.
        QProcess plain;
        plain.setWorkingDirectory(repo.path());
        plain.setStandardInputFile(QProcess::nullDevice());
        plain.start(QStringLiteral("git"), {QStringLiteral("diff")});
        QVERIFY(plain.waitForFinished());
        QVERIFY2(markers().contains(QStringLiteral("fsmonitor")), qPrintable(markers().join(u' ')));
        QVERIFY(markers().contains(QStringLiteral("extdiff")));
        clearMarkers();
        GitService service;

        const RepositorySnapshot snapshot = service.load(repo.path());
        QCOMPARE(snapshot.changes.size(), 2);
        const GitFileDiff diff =
            service.diffFile(repo.path(), QStringLiteral("a.txt"), QStringLiteral(" M"));
        QVERIFY2(diff.unstagedText.contains(QStringLiteral("+one changed")),
                 qPrintable(diff.unstagedText));
        const GitCommitDetails details = service.commitDetails(repo.path(), repo.head());
        const QList<GitCommitFile> files = service.commitFiles(repo.path(), details, 0);
        QCOMPARE(files.size(), 1);
        const GitPatch patch = service.commitFileDiff(repo.path(), details, files.first(), 0);
        QVERIFY(patch.text.contains(QStringLiteral("+two")));
        QVERIFY(service.loadHistory(repo.path(), 10, 0).size() == 2);
        QVERIFY2(markers().isEmpty(), qPrintable(markers().join(u' ')));
    }

    // git's own monitor daemon (a boolean) is no program of the repository's: it stays.
    void builtInMonitorIsKept() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("first"));
        GitService service;
        QVERIFY(service.readGuards(repo.path()).contains(QStringLiteral("core.fsmonitor=false")));
        repo.git(
            {QStringLiteral("config"), QStringLiteral("core.fsmonitor"), QStringLiteral("true")});
        GitService fresh;
        QVERIFY(!fresh.readGuards(repo.path()).contains(QStringLiteral("core.fsmonitor=false")));
        repo.git(
            {QStringLiteral("config"), QStringLiteral("filter.a.b.clean"), QStringLiteral("x")});
        GitService another;
        const QStringList guards = another.readGuards(repo.path());
        QVERIFY(guards.contains(QStringLiteral("filter.a.b.clean=")));
        QVERIFY(guards.contains(QStringLiteral("filter.a.b.required=false")));
    }

    // A commit is the user's action: git runs the repository's hooks and filters for it.
    void actionsKeepTheirPrograms() {
        RepoFixture repo;
        makeHostile(repo, QStringLiteral("core.fsmonitor"));
        const QString hook = repo.filePath(QStringLiteral(".git/hooks/pre-commit"));
        QVERIFY(QFile::copy(program("pre-commit"), hook));
        GitService service;
        QVERIFY(service.stageFile(repo.path(), QStringLiteral("a.txt")).ok());
        QVERIFY(service.commit(repo.path(), QStringLiteral("third")).ok());
        QVERIFY(markers().contains(QStringLiteral("pre-commit")));
        QVERIFY(markers().contains(QStringLiteral("clean")));
    }
};

QTEST_GUILESS_MAIN(RepositoryProgramsTest)
#include "tst_repository_programs.moc"
