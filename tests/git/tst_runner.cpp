#include "git/GitService.h"
#include "git/RunTogether.h"
#include "support/Processes.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvant;
using corvant::test::processAlive;
using corvant::test::RepoFixture;

class RunnerTest : public QObject {
    Q_OBJECT

private:
    QByteArray m_path;
    QTemporaryDir m_temp;
    QString m_fakeGit;

    // Points PATH at the fake git for the rest of the test (restored in cleanup()).
    void useFakeGit() { qputenv("PATH", m_fakeGit.toUtf8()); }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        QVERIFY(!test::testChildPath().isEmpty());
        m_path = qgetenv("PATH");
        QVERIFY(m_temp.isValid());
        m_fakeGit = test::makeFakeGitFolder(m_temp.path());
        QVERIFY(!m_fakeGit.isEmpty());
    }

    void cleanup() { qputenv("PATH", m_path); }

    void redaction_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https user") << "fatal: https://alice@host/r.git"
                                    << "fatal: https://***@host/r.git";
        QTest::newRow("http user:password") << "see http://alice:s3cr3t@example.com/x"
                                            << "see http://***@example.com/x";
        QTest::newRow("token") << "https://ghp_abcDEF123@github.com/o/r"
                               << "https://***@github.com/o/r";
        QTest::newRow("ssh") << "ssh://git@host:22/r"
                             << "ssh://***@host:22/r";
        QTest::newRow("git+ssh") << "git+ssh://bob@host/r"
                                 << "git+ssh://***@host/r";
        QTest::newRow("upper case scheme") << "HTTPS://Bob:pw@Host/r"
                                           << "HTTPS://***@Host/r";
        QTest::newRow("mixed case ssh") << "Git+SSH://bob@host/r"
                                        << "Git+SSH://***@host/r";
        QTest::newRow("scp-like untouched") << "git@github.com:o/r.git"
                                            << "git@github.com:o/r.git";
        QTest::newRow("no user") << "https://host/r.git"
                                 << "https://host/r.git";
        QTest::newRow("several") << "a https://u:p@h1/x and ssh://v@h2/y then http://w@h3"
                                 << "a https://***@h1/x and ssh://***@h2/y then http://***@h3";
        QTest::newRow("@ in path stays") << "https://host/a@b"
                                         << "https://host/a@b";
        QTest::newRow("@ in path after a port stays") << "https://host:8080/a@b"
                                                      << "https://host:8080/a@b";
        QTest::newRow("@ in password") << "https://user:p@ss@host/r"
                                       << "https://***@host/r";
        QTest::newRow("/ in password") << "https://user:p/ss@host/r"
                                       << "https://***@host/r";
        QTest::newRow("user and port") << "https://user@host:8080/a@b"
                                       << "https://***@host:8080/a@b";
        QTest::newRow("ftp") << "ftp://u:pw@h/x"
                             << "ftp://***@h/x";
        QTest::newRow("ftps") << "ftps://u:pw@h/x"
                              << "ftps://***@h/x";
        QTest::newRow("ssh+git") << "ssh+git://u:pw@h/x"
                                 << "ssh+git://***@h/x";
        QTest::newRow("file") << "file://u:pw@localhost/srv/r"
                              << "file://***@localhost/srv/r";
        QTest::newRow("quoted in git's message")
            << "fatal: unable to access 'https://u:p@ss@h/r/': 403"
            << "fatal: unable to access 'https://***@h/r/': 403";
    }
    void redaction() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(GitService::redactCredentials(input), expected);
    }

    void message() {
        GitResult result;
        result.stdOut = QStringLiteral("  out https://u:p@h/r \n");
        result.stdErr = QStringLiteral(" \n\t");
        QCOMPARE(result.message(), QStringLiteral("out https://***@h/r"));
        result.stdErr = QStringLiteral("  err\n");
        QCOMPARE(result.message(), QStringLiteral("err"));
    }

    void outputCap_data() {
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<qint64>("produced");
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("exactly the cap") << qint64(1000) << qint64(1000) << qint64(1000) << false;
        QTest::newRow("one over the cap") << qint64(1000) << qint64(1001) << qint64(1000) << true;
        QTest::newRow("far over the cap, many chunks")
            << qint64(524288) << qint64(5000000) << qint64(524288) << true;
        QTest::newRow("zero cap") << qint64(0) << qint64(10) << qint64(0) << true;
        QTest::newRow("no output") << qint64(5) << qint64(0) << qint64(0) << false;
    }
    void outputCap() {
        QFETCH(qint64, cap);
        QFETCH(qint64, produced);
        QFETCH(qint64, kept);
        QFETCH(bool, truncated);
        useFakeGit();
        GitService service;
        for (bool raw : {false, true}) {
            GitRunOptions options;
            options.maxOutputBytes = cap;
            options.rawOutput = raw;
            const GitResult result = service.run(
                m_temp.path(), {QStringLiteral("print"), QString::number(produced)}, options);
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.truncated, truncated);
            if (raw) {
                QVERIFY(result.stdOut.isEmpty());
                QVERIFY(result.bytes.has_value());
                QCOMPARE(result.bytes->size(), kept);
            } else {
                QVERIFY(!result.bytes.has_value());
                QCOMPARE(result.stdOut.size(), kept);
            }
        }
    }

    void uncappedOutputIsKeptWhole() {
        useFakeGit();
        GitService service;
        const GitResult result =
            service.run(m_temp.path(), {QStringLiteral("print"), QStringLiteral("3000000")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.stdOut.size(), 3000000);
        QVERIFY(!result.truncated);
    }

    void nonUtf8Output() {
        useFakeGit();
        GitService service;
        const QStringList args{QStringLiteral("bytes"), QStringLiteral("61ff62")};
        const GitResult strict = service.run(m_temp.path(), args);
        QCOMPARE(strict.exitCode, 1);
        QVERIFY(strict.stdOut.isEmpty());
        QCOMPARE(strict.stdErr,
                 QStringLiteral("Git вернул имя файла или текст не в UTF-8. Операция остановлена: "
                                "такие имена пока не поддерживаются."));

        GitRunOptions capped;
        capped.maxOutputBytes = 100;
        const GitResult tolerant = service.run(m_temp.path(), args, capped);
        QCOMPARE(tolerant.exitCode, 0);
        QCOMPARE(tolerant.stdOut, QStringLiteral("a\uFFFDb"));

        GitRunOptions raw;
        raw.rawOutput = true;
        const GitResult bytes = service.run(m_temp.path(), args, raw);
        QCOMPARE(bytes.exitCode, 0);
        QCOMPARE(*bytes.bytes, QByteArray("a\xff"
                                          "b"));
    }

    void validUtf8AndNulBytesSurvive() {
        useFakeGit();
        GitService service;
        // "ф" NUL "x" NUL, as -z output would look.
        const GitResult result =
            service.run(m_temp.path(), {QStringLiteral("bytes"), QStringLiteral("d18400780a00")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.stdOut,
                 QString(QStringLiteral("ф") + QChar(0) + QStringLiteral("x\n") + QChar(0)));
    }

    void stderrIsRedactedAndKept() {
        useFakeGit();
        GitService service;
        const GitResult result = service.run(
            m_temp.path(), {QStringLiteral("stderr"),
                            QStringLiteral("fatal: could not read https://me:pw@host/r.git")});
        QCOMPARE(result.exitCode, 3);
        QCOMPARE(result.stdErr, QStringLiteral("fatal: could not read https://***@host/r.git"));
        QCOMPARE(result.message(), result.stdErr);
    }

    void hangingRunIsKilledWithItsChildren() {
        useFakeGit();
        GitService service;
        service.timeout = std::chrono::milliseconds(1500);
        const QString pidFile = m_temp.filePath(QStringLiteral("grandchild.pid"));
        const GitResult result =
            service.run(m_temp.path(), {QStringLiteral("spawn-hang"), pidFile});
        QCOMPARE(result.exitCode, 124);
        QCOMPARE(result.stdErr, QStringLiteral("Git-команда не завершилась за 1 сек."));
        QVERIFY(result.stdOut.isEmpty());
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const qint64 grandchild = file.readAll().trimmed().toLongLong();
        QVERIFY(grandchild > 0);
        // The kill is synchronous for the group; give the kernel a moment to reap.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(grandchild), 2000);
    }

    void timeoutMessage_data() {
        QTest::addColumn<int>("milliseconds");
        QTest::addColumn<QString>("message");
        QTest::newRow("whole seconds")
            << 120000 << QStringLiteral("Git-команда не завершилась за 120 сек.");
        QTest::newRow("seconds and a part")
            << 1500 << QStringLiteral("Git-команда не завершилась за 1 сек.");
        // "0 сек." would say nothing: below a second the limit is told in milliseconds.
        QTest::newRow("below a second")
            << 400 << QStringLiteral("Git-команда не завершилась за 400 мс.");
        QTest::newRow("just below a second")
            << 999 << QStringLiteral("Git-команда не завершилась за 999 мс.");
    }
    void timeoutMessage() {
        QFETCH(int, milliseconds);
        QTEST(GitService::timeoutMessage(std::chrono::milliseconds(milliseconds)), "message");
    }

    void missingGitGives127() {
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toUtf8());
        GitService service;
        const GitResult result = service.run(m_temp.path(), {QStringLiteral("status")});
        QCOMPARE(result.exitCode, 127);
        QVERIFY(!result.stdErr.isEmpty());
        QCOMPARE(service.checkGitInstallation().exitCode, 127);
        qputenv("PATH", "");
        QCOMPARE(service.checkGitInstallation().exitCode, 127);
        QCOMPARE(service.checkGitInstallation().stdErr, QStringLiteral("Git was not found."));
    }

    void missingWorkingFolderGives127() {
        GitService service;
        const GitResult result = service.run(m_temp.filePath(QStringLiteral("does/not/exist")),
                                             {QStringLiteral("status")});
        QCOMPARE(result.exitCode, 127);
        QVERIFY(!result.stdErr.isEmpty());
    }

    void candidatesAreAbsoluteAndUnique() {
        const QString a = m_temp.filePath(QStringLiteral("a"));
        const QString b = m_temp.filePath(QStringLiteral("b"));
        const QChar sep = QDir::listSeparator();
        qputenv("PATH", QString(a + sep + QStringLiteral(".") + sep + b + sep + sep + a + sep +
                                QStringLiteral("relative/bin") + sep + b)
                            .toUtf8());
        GitService service;
        QCOMPARE(service.gitCandidates(),
                 QStringList({a + QDir::separator() + QStringLiteral("git"),
                              b + QDir::separator() + QStringLiteral("git")}));
    }

    void installationCheckFindsAndCachesGit() {
        const QString none = m_temp.filePath(QStringLiteral("none"));
        qputenv("PATH", QString(none + QDir::listSeparator() + m_fakeGit).toUtf8());
        GitService service;
        const GitResult check = service.checkGitInstallation();
        QCOMPARE(check.exitCode, 0);
        QVERIFY(check.stdOut.startsWith(QStringLiteral("git version")));
        QCOMPARE(service.resolvedGit(), QDir(m_fakeGit).filePath(QStringLiteral("git")));
        // Cached: still resolved after PATH loses it.
        qputenv("PATH", none.toUtf8());
        QCOMPARE(service.resolvedGit(), QDir(m_fakeGit).filePath(QStringLiteral("git")));
    }

    void environmentOfTheChild() {
        useFakeGit();
        qputenv("GIT_DIR", "/somewhere/else");
        qputenv("GIT_TRACE", "1");
        qputenv("GIT_CONFIG_KEY_0", "core.pager");
        GitService service;
        service.environment.insert(QStringLiteral("CORVANT_EXTRA"), QStringLiteral("yes"));
        auto value = [&](const char* name) {
            return service.run(m_temp.path(), {QStringLiteral("env"), QString::fromLatin1(name)})
                .stdOut.trimmed();
        };
        QCOMPARE(value("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
        QCOMPARE(value("CORVANT_EXTRA"), QStringLiteral("yes"));
        QCOMPARE(value("GIT_DIR"), QStringLiteral("<unset>"));
        QCOMPARE(value("GIT_TRACE"), QStringLiteral("<unset>"));
        QCOMPARE(value("GIT_CONFIG_KEY_0"), QStringLiteral("<unset>"));
        QCOMPARE(value("HOME"), qEnvironmentVariable("HOME"));
        qunsetenv("GIT_DIR");
        qunsetenv("GIT_TRACE");
        qunsetenv("GIT_CONFIG_KEY_0");
    }

    void repositoryRunsGetPrefixAndFolder() {
        useFakeGit();
        GitService service;
        const QString repo = m_temp.path();
        QCOMPARE(
            service.git(repo, {QStringLiteral("args"), QStringLiteral("--"), QStringLiteral("-x")})
                .stdOut,
            QStringList({QStringLiteral("--literal-pathspecs"), QStringLiteral("-C"), repo,
                         QStringLiteral("args"), QStringLiteral("--"), QStringLiteral("-x")})
                    .join(u'\n') +
                u'\n');
        GitRunOptions patterns;
        patterns.literalPathspecs = false;
        QVERIFY(service.git(repo, {QStringLiteral("args")}, patterns)
                    .stdOut.startsWith(QStringLiteral("--no-literal-pathspecs\n-C\n")));
        QCOMPARE(service.git(repo, {QStringLiteral("pwd")}).stdOut.trimmed(),
                 QDir(repo).canonicalPath());
    }

    void globCharactersAreLiteralWithRealGit() {
        RepoFixture repo;
        repo.write(QStringLiteral("a.txt"), "a");
        repo.write(QStringLiteral("*.txt"), "star");
        repo.write(QStringLiteral("[ab].txt"), "class");
        repo.commit(QStringLiteral("files"));
        GitService service;
        for (const QString& name : {QStringLiteral("*.txt"), QStringLiteral("[ab].txt")}) {
            const GitResult result =
                service.git(repo.path(), {QStringLiteral("ls-files"), QStringLiteral("--"), name});
            QCOMPARE(result.exitCode, 0);
            QCOMPARE(result.stdOut, name + u'\n');
        }
    }

    // A run over its limit is asked to stop first (git then removes its locks); what ignores
    // the request is killed after the grace.
    void timeoutAsksToStopBeforeKilling() {
        useFakeGit();
        GitService service;
        service.timeout = std::chrono::milliseconds(300);
        const QString stopped = m_temp.filePath(QStringLiteral("stopped"));
        GitResult result = service.run(m_temp.path(), {QStringLiteral("stop-marker"), stopped});
        QCOMPARE(result.exitCode, 124);
        QVERIFY(QFile::exists(stopped));

        const QString started = m_temp.filePath(QStringLiteral("started"));
        result = service.run(m_temp.path(), {QStringLiteral("ignore-stop"), started});
        QCOMPARE(result.exitCode, 124);
        QVERIFY(QFile::exists(started));
    }

    void realGitTimeoutLeavesNoIndexLock() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        repo.write(QStringLiteral(".git/hooks/pre-commit"), "#!/bin/sh\nsleep 30\n");
        QFile::setPermissions(repo.filePath(QStringLiteral(".git/hooks/pre-commit")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        repo.write(QStringLiteral("a.txt"), "b\n");
        GitService service;
        service.timeout = std::chrono::milliseconds(1500);
        QVERIFY(service.stageAll(repo.path()).ok());
        const GitResult result = service.commit(repo.path(), QStringLiteral("second"));
        QCOMPARE(result.exitCode, 124);
        QVERIFY(!QFile::exists(repo.filePath(QStringLiteral(".git/index.lock"))));
        service.timeout = std::chrono::seconds(60);
        QVERIFY(service.unstageAll(repo.path()).ok());
    }

    void signalIsReported_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << 9;
        QTest::newRow("SIGTERM") << 15;
        QTest::newRow("SIGXFSZ") << 25;
    }
    void signalIsReported() {
        QFETCH(int, signal);
        useFakeGit();
        GitService service;
        const GitResult result =
            service.run(m_temp.path(), {QStringLiteral("raise"), QString::number(signal)});
        QCOMPARE(result.exitCode, 128 + signal);
        QCOMPARE(result.message(), QStringLiteral("Git остановлен сигналом %1.").arg(signal));
    }

    void heldIndexLockIsNamed() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        repo.write(QStringLiteral("a.txt"), "b\n");
        repo.write(QStringLiteral(".git/index.lock"), "");
        GitService service;
        const GitResult result = service.stageAll(repo.path());
        QVERIFY(!result.ok());
        const QString lock =
            QDir::toNativeSeparators(repo.filePath(QStringLiteral(".git/index.lock")));
        QVERIFY2(result.message().startsWith(
                     QStringLiteral("Другой процесс Git держит блокировку: ") + lock),
                 qPrintable(result.message()));
    }

    void realGitFailureKeepsItsCode() {
        QTemporaryDir notRepo;
        GitService service;
        const GitResult result = service.git(notRepo.path(), {QStringLiteral("status")});
        QCOMPARE(result.exitCode, 128);
        QVERIFY(result.message().contains(QStringLiteral("not a git repository")));
    }

    void runsTogetherReallyOverlap() {
        useFakeGit();
        GitService service;
        QTemporaryDir marks;
        constexpr int count = 7;
        std::vector<std::function<GitResult()>> jobs;
        for (int i = 0; i < count; ++i) {
            jobs.push_back([&] {
                return service.run(marks.path(), {QStringLiteral("barrier"), marks.path(),
                                                  QString::number(count)});
            });
        }
        const std::vector<GitResult> results = runTogether(jobs);
        QCOMPARE(results.size(), size_t(count));
        for (const GitResult& result : results)
            QCOMPARE(result.exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(RunnerTest)
#include "tst_runner.moc"
