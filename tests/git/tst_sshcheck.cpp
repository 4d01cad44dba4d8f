#include "git/GitService.h"
#include "support/Processes.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvant;
using corvant::test::processAlive;
using corvant::test::RepoFixture;

// The SSH access check: which remote is tested, how ssh is run, and servers that never answer.
class SshCheckTest : public QObject {
    Q_OBJECT

private:
    QByteArray m_path;
    QTemporaryDir m_temp;

    // Pids of live processes whose command line has `needle` as one of its arguments.
    static QList<qint64> processesWithArgument(const QByteArray& needle) {
        QList<qint64> found;
        const QStringList entries = QDir("/proc").entryList(QDir::Dirs);
        for (const QString& entry : entries) {
            bool number = false;
            const qint64 pid = entry.toLongLong(&number);
            if (!number || pid == QCoreApplication::applicationPid())
                continue;
            QFile cmdline("/proc/" + entry + "/cmdline");
            if (!cmdline.open(QIODevice::ReadOnly))
                continue;
            if (cmdline.readAll().split('\0').contains(needle) && processAlive(pid))
                found << pid;
        }
        return found;
    }

    static bool waitUntilGone(const std::function<bool()>& alive) {
        QDeadlineTimer deadline(3000);
        while (alive()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // A folder holding a fake `ssh` that logs its arguments and pid, then hangs or refuses.
    QString fakeSshFolder() {
        const QString folder = m_temp.filePath("fakessh");
        QDir().mkpath(folder);
        QFile script(folder + "/ssh");
        if (!script.open(QIODevice::WriteOnly))
            return {};
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"$@\" > \"$FAKE_SSH_LOG\"\n"
                     "echo $$ > \"$FAKE_SSH_LOG.pid\"\n"
                     "if [ -n \"$FAKE_SSH_HANG\" ]; then exec sleep 60; fi\n"
                     "echo 'Permission denied (publickey).' >&2\n"
                     "exit 255\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        QVERIFY(m_temp.isValid());
        m_path = qgetenv("PATH");
    }

    void cleanup() { qputenv("PATH", m_path); }

    void sshCheckSkipsOtherRemotes() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        GitService service;
        QVERIFY(!service.checkSshRemote(repo.path()));
        repo.git({"remote", "add", "aaa", "https://example.com/o/r.git"});
        repo.git({"remote", "add", "bbb", "../local.git"});
        QVERIFY(!service.checkSshRemote(repo.path()));

        const QString log = m_temp.filePath("skip.log");
        repo.git({"remote", "add", "ccc", "git@host.invalid:o/r.git"});
        repo.git({"remote", "add", "ddd", "ssh://git@second.invalid/r.git"});
        qputenv("PATH", fakeSshFolder().toUtf8() + ':' + m_path);
        service.environment.insert("FAKE_SSH_LOG", log);
        const std::optional<GitSshCheck> check = service.checkSshRemote(repo.path());
        QVERIFY(check);
        QCOMPARE(check->remote, "ccc");
        QCOMPARE(check->host, "host.invalid");
        QVERIFY(!check->result.ok());
        QVERIFY2(check->result.message().contains("Permission denied"),
                 qPrintable(check->result.message()));

        // ssh was run non-interactively, with a short connect limit and one attempt.
        QFile arguments(log);
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = arguments.readAll().split('\n');
        for (const char* option : {"BatchMode=yes", "ConnectTimeout=8", "ConnectionAttempts=1"})
            QVERIFY2(lines.contains(option), option);
        QVERIFY(lines.contains("host.invalid") || lines.contains("git@host.invalid"));
    }

    // The check runs the SSH command the user set up for git, made non-interactive; SSH set up
    // in a way it cannot drive is not checked at all.
    void usesTheConfiguredSshCommand_data() {
        QTest::addColumn<QString>("config");     // core.sshCommand ("@" is the fake's folder)
        QTest::addColumn<QString>("sshCommand"); // GIT_SSH_COMMAND
        QTest::addColumn<QString>("ssh");        // GIT_SSH
        QTest::addColumn<QString>("variant");    // ssh.variant
        QTest::addColumn<QString>("userOption"); // an option of the user's; empty: not checked
        QTest::newRow("core.sshCommand") << "@/ssh -o User=config"
                                         << ""
                                         << ""
                                         << ""
                                         << "User=config";
        QTest::newRow("GIT_SSH_COMMAND") << ""
                                         << "'@/ssh' -o User=environment"
                                         << ""
                                         << ""
                                         << "User=environment";
        QTest::newRow("GIT_SSH_COMMAND before core.sshCommand") << "/nonexistent/ssh -o User=config"
                                                                << "@/ssh -o User=environment"
                                                                << ""
                                                                << ""
                                                                << "User=environment";
        QTest::newRow("GIT_SSH") << ""
                                 << ""
                                 << "@/ssh"
                                 << ""
                                 << "BatchMode=yes";
        QTest::newRow("another program") << "@/wrapper -o User=x"
                                         << ""
                                         << ""
                                         << ""
                                         << "";
        QTest::newRow("plink variant") << ""
                                       << ""
                                       << "@/ssh"
                                       << "plink"
                                       << "";
        QTest::newRow("shell syntax after ssh") << "@/ssh -o User=x; true"
                                                << ""
                                                << ""
                                                << ""
                                                << "";
        QTest::newRow("comment after ssh") << "@/ssh -o User=x # note"
                                           << ""
                                           << ""
                                           << ""
                                           << "";
    }
    void usesTheConfiguredSshCommand() {
        QFETCH(QString, config);
        QFETCH(QString, sshCommand);
        QFETCH(QString, ssh);
        QFETCH(QString, variant);
        QFETCH(QString, userOption);
        // The fake is reachable only through the configuration, never through PATH.
        const QString folder = fakeSshFolder();
        QVERIFY(QFile::copy(folder + "/ssh", folder + "/wrapper") ||
                QFile::exists(folder + "/wrapper"));
        const QString log = m_temp.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".log");
        auto place = [&folder](QString text) { return text.replace(u'@', folder); };

        RepoFixture repo;
        repo.git({"remote", "add", "origin", "git@host.invalid:o/r.git"});
        if (!config.isEmpty())
            repo.git({"config", "core.sshCommand", place(config)});
        if (!variant.isEmpty())
            repo.git({"config", "ssh.variant", variant});
        GitService service;
        service.environment.insert("FAKE_SSH_LOG", log);
        if (!sshCommand.isEmpty())
            service.environment.insert("GIT_SSH_COMMAND", place(sshCommand));
        if (!ssh.isEmpty())
            service.environment.insert("GIT_SSH", place(ssh));

        const std::optional<GitSshCheck> check = service.checkSshRemote(repo.path());
        if (userOption.isEmpty()) {
            QVERIFY(!check);
            QVERIFY(!QFile::exists(log));
            return;
        }
        QVERIFY(check);
        QVERIFY(!check->result.ok());
        QVERIFY2(check->result.message().contains("Permission denied"),
                 qPrintable(check->result.message()));
        QFile arguments(log);
        QVERIFY2(arguments.open(QIODevice::ReadOnly), "the configured ssh did not run");
        const QList<QByteArray> lines = arguments.readAll().split('\n');
        for (const QByteArray& option :
             {userOption.toUtf8(), QByteArray("BatchMode=yes"), QByteArray("ConnectTimeout=8"),
              QByteArray("ConnectionAttempts=1")})
            QVERIFY2(lines.contains(option), option.constData());
    }

    // ssh that never returns: the check ends at the limit and leaves nothing running.
    // A remote helper address is not SSH, and the check's run allows no transport but ssh,
    // whatever the address turns into or the config allows.
    void sshCheckRunsNoOtherTransport() {
        RepoFixture repo;
        const QString marker = m_temp.filePath("ext-ran");
        repo.git({"config", "protocol.ext.allow", "always"});
        repo.git({"remote", "add", "origin", "ext::sh -c touch% " + marker});
        GitService service;
        QVERIFY(!service.checkSshRemote(repo.path()));
        QVERIFY(!QFile::exists(marker));

        repo.git({"remote", "set-url", "origin", "ssh://git@rewritten.invalid/r.git"});
        repo.git({"config", "url.ext::sh -c touch% " + marker + " #.insteadOf",
                  "ssh://git@rewritten.invalid/"});
        const GitResult result = service.checkSshRemoteAccess(repo.path(), "origin");
        QVERIFY(!result.ok());
        QVERIFY(!QFile::exists(marker));
    }

    void sshCheckEndsAtLimitWithFakeSsh() {
        RepoFixture repo;
        repo.git({"remote", "add", "origin", "ssh://git@hang.invalid/r.git"});
        qputenv("PATH", fakeSshFolder().toUtf8() + ':' + m_path);
        const QString log = m_temp.filePath("hang.log");
        GitService service;
        service.environment.insert("FAKE_SSH_LOG", log);
        service.environment.insert("FAKE_SSH_HANG", "1");
        service.sshTimeout = std::chrono::milliseconds(1500);

        QElapsedTimer timer;
        timer.start();
        const std::optional<GitSshCheck> check = service.checkSshRemote(repo.path());
        const qint64 spent = timer.elapsed();
        QVERIFY(check);
        QCOMPARE(check->result.exitCode, 124);
        QCOMPARE(check->result.stdErr, "Проверка SSH превысила лимит времени в 1 секунд.");
        QVERIFY2(spent < 6000, qPrintable(QString::number(spent)));

        QFile pidFile(log + ".pid");
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const qint64 pid = pidFile.readAll().trimmed().toLongLong();
        QVERIFY(pid > 0);
        QVERIFY2(waitUntilGone([pid] { return processAlive(pid); }), "fake ssh still running");
    }

    // A clone stopped at the time limit leaves no half-made folder and no process behind.
    void cloneEndsAtLimitWithoutLeftovers() {
        qputenv("PATH", fakeSshFolder().toUtf8() + ':' + m_path);
        const QString log = m_temp.filePath("clone.log");
        QTemporaryDir parent;
        GitService service;
        service.environment.insert("FAKE_SSH_LOG", log);
        service.environment.insert("FAKE_SSH_HANG", "1");
        service.timeout = std::chrono::milliseconds(1500);

        const GitResult result = service.clone("ssh://git@hang.invalid/r.git", parent.path());
        QCOMPARE(result.exitCode, 124);
        // A transfer's limit is one of silence.
        QCOMPARE(result.stdErr, GitService::silenceMessage(service.timeout));
        QVERIFY(QDir(parent.path()).isEmpty());

        QFile pidFile(log + ".pid");
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const qint64 pid = pidFile.readAll().trimmed().toLongLong();
        QVERIFY(pid > 0);
        QVERIFY2(waitUntilGone([pid] { return processAlive(pid); }), "fake ssh still running");
    }

    // A real ssh against a port that accepts connections and never says a word.
    void sshCheckEndsAtLimitWithSilentServer() {
        if (QStandardPaths::findExecutable("ssh").isEmpty())
            QSKIP("ssh is not installed");
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray port = QByteArray::number(server.serverPort());
        RepoFixture repo;
        repo.git({"remote", "add", "origin",
                  "ssh://git@127.0.0.1:" + QString::fromLatin1(port) + "/r.git"});
        GitService service;
        service.sshTimeout = std::chrono::milliseconds(2000);

        QElapsedTimer timer;
        timer.start();
        const GitResult result = service.checkSshRemoteAccess(repo.path(), "origin");
        const qint64 spent = timer.elapsed();
        QCOMPARE(result.exitCode, 124);
        QCOMPARE(result.stdErr, "Проверка SSH превысила лимит времени в 2 секунд.");
        QVERIFY2(spent < 7000, qPrintable(QString::number(spent)));

        // ssh did connect, and its end closed the connection.
        QVERIFY(server.waitForNewConnection(1000));
        QTcpSocket* socket = server.nextPendingConnection();
        QVERIFY(socket);
        QVERIFY(socket->state() == QAbstractSocket::UnconnectedState ||
                socket->waitForDisconnected(3000));
        QVERIFY2(waitUntilGone([&] { return !processesWithArgument(port).isEmpty(); }),
                 "a process of the check is still running");
    }
};

QTEST_GUILESS_MAIN(SshCheckTest)
#include "tst_sshcheck.moc"
