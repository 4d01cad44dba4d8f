/*
 * Tests the transfer layer. This covers parseGitProgress turning git progress lines into
 * GitProgress values, transferProgressPosition locating the transfer subcommand in an argument
 * list, and GitService runs made under a GitTransfer installed by TransferScope. Most run tests
 * put a fake git first on PATH and choose its behaviour through arguments such as "trickle",
 * "hang" and "exit". cleanup puts the saved PATH back after every slot. The last slot uses real
 * git for a local clone, then a hanging SSH command, to check that cancelling removes the clone
 * target and ends the child process.
 */
#include "git/GitService.h"
#include "git/GitTransfer.h"
#include "support/Processes.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace corvant;
using corvant::test::processAlive;
using corvant::test::RepoFixture;

// Clone, fetch, pull and push: their progress, their cancel, and a limit that only silence
// reaches.
class TransferTest : public QObject {
    Q_OBJECT

private:
    // The PATH in effect after isolateEnvironment. cleanup restores it.
    QByteArray m_path;
    // Holds the fake git folder for the whole run, so the folder outlives every slot.
    QTemporaryDir m_temp;
    QString m_fakeGit;

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        m_path = qgetenv("PATH");
        QVERIFY(m_temp.isValid());
        m_fakeGit = test::makeFakeGitFolder(m_temp.path());
        QVERIFY(!m_fakeGit.isEmpty());
    }

    // Runs after each slot and undoes the qputenv calls, so later slots such as the real clone
    // find the real git.
    void cleanup() { qputenv("PATH", m_path); }

    void progressLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("phase"); // empty: not a progress line
        QTest::addColumn<int>("percent");
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("remote");
        // A "remote: " prefix sets remote and is removed before the phase is read. The fraction in
        // parentheses gives done and total.
        QTest::newRow("remote counting")
            << "remote: Counting objects:  25% (1/4)"
            << "counting" << 25 << qint64(1) << qint64(4) << "" << true;
        // The rate is the text after "|". Here that gives 45, 450 of 1000, and "600.00 KiB/s".
        QTest::newRow("receiving with rate")
            << "Receiving objects:  45% (450/1000), 1.20 MiB | 600.00 KiB/s"
            << "receiving" << 45 << qint64(450) << qint64(1000) << "600.00 KiB/s" << false;
        QTest::newRow("resolving done")
            << "Resolving deltas: 100% (2/2), done."
            << "resolving" << 100 << qint64(2) << qint64(2) << "" << false;
        // With no percentage, percent is -1, done is the bare count and total is 0.
        QTest::newRow("count only") << "remote: Enumerating objects: 4, done."
                                    << "enumerating" << -1 << qint64(4) << qint64(0) << "" << true;
        QTest::newRow("push writing")
            << "Writing objects: 100% (3/3), 260 bytes | 260.00 KiB/s, done."
            << "writing" << 100 << qint64(3) << qint64(3) << "260.00 KiB/s" << false;
        QTest::newRow("byte rate")
            << "Receiving objects:  10% (1/10), 900 bytes | 900.00 bytes/s"
            << "receiving" << 10 << qint64(1) << qint64(10) << "900.00 bytes/s" << false;
        // "Updating files" maps to the phase "checkout", not to a lower-cased form of its words.
        QTest::newRow("checkout") << "Updating files:  50% (5/10)"
                                  << "checkout" << 50 << qint64(5) << qint64(10) << "" << false;
        // Starts with "remote:" but has no progress shape, so it must give no value.
        QTest::newRow("server message") << "remote: Create a pull request for 'x':"
                                        << "" << 0 << qint64(0) << qint64(0) << "" << false;
        QTest::newRow("error") << "fatal: repository 'x' not found"
                               << "" << 0 << qint64(0) << qint64(0) << "" << false;
        QTest::newRow("ref update") << " * [new branch]      main       -> origin/main"
                                    << "" << 0 << qint64(0) << qint64(0) << "" << false;
    }
    void progressLines() {
        QFETCH(QString, line);
        QFETCH(QString, phase);
        const std::optional<GitProgress> progress = parseGitProgress(line);
        // Rows with an empty phase only check that nothing is parsed.
        if (phase.isEmpty()) {
            QVERIFY(!progress);
            return;
        }
        QVERIFY(progress);
        QCOMPARE(progress->phase, phase);
        QTEST(progress->percent, "percent");
        QTEST(progress->done, "done");
        QTEST(progress->total, "total");
        QTEST(progress->rate, "rate");
        QTEST(progress->remote, "remote");
    }

    void transferCommands_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("position");
        // The position is the index of the transfer subcommand after global options and their
        // values. Here "--literal-pathspecs", "-C" and "/r" are skipped, giving index 3.
        QTest::newRow("fetch") << QStringList{"--literal-pathspecs", "-C", "/r", "fetch", "--all"}
                               << 3;
        QTest::newRow("clone") << QStringList{"clone", "--", "u", "t"} << 0;
        QTest::newRow("push after -c") << QStringList{"-c", "a=b", "push"} << 2;
        // "fetch" here is the value of -C and "status" is the command, so the result is -1.
        QTest::newRow("folder named fetch") << QStringList{"-C", "fetch", "status"} << -1;
        QTest::newRow("status") << QStringList{"status", "fetch"} << -1;
        // ls-remote is not one of the transfer commands, so it gives -1.
        QTest::newRow("ls-remote") << QStringList{"ls-remote", "origin"} << -1;
    }
    void transferCommands() {
        QFETCH(QStringList, args);
        QTEST(int(transferProgressPosition(args)), "position");
    }

    // A transfer that keeps reporting outlives the limit; its progress goes to the caller and
    // stays out of the message.
    void steadyTransferOutlivesTheLimit() {
        qputenv("PATH", m_fakeGit.toUtf8());
        GitService service;
        // Eight reports 150 ms apart take well over 400 ms in total. The run still succeeds, which
        // shows the limit measures silence between reports, not total time.
        service.timeout = std::chrono::milliseconds(400);
        GitTransfer transfer;
        QList<GitProgress> seen;
        transfer.onProgress = [&](const GitProgress& progress) { seen << progress; };
        TransferScope scope(transfer);
        const GitResult result =
            service.run(m_temp.path(), {QStringLiteral("fetch"), QStringLiteral("trickle"),
                                        QStringLiteral("8"), QStringLiteral("150")});
        QCOMPARE(result.exitCode, 0);
        // Nine reports: one "connecting" report followed by the eight trickle steps, the last at
        // 100% with done 8.
        QCOMPARE(seen.size(), 9);
        QCOMPARE(seen.first().phase, QStringLiteral("connecting"));
        QCOMPARE(seen.last().percent, 100);
        QCOMPARE(seen.last().done, 8);
        // Progress lines go only to onProgress. stdErr keeps just the non-progress line.
        QCOMPARE(result.stdErr, QStringLiteral("note: finished\n"));
    }

    void silentTransferStops() {
        qputenv("PATH", m_fakeGit.toUtf8());
        GitService service;
        service.timeout = std::chrono::milliseconds(300);
        const GitResult result =
            service.run(m_temp.path(), {QStringLiteral("fetch"), QStringLiteral("hang")});
        // With no output for 300 ms the run stops with exit code 124 and the silence message for
        // that timeout.
        QCOMPARE(result.exitCode, 124);
        QCOMPARE(result.message(), GitService::silenceMessage(service.timeout));
    }

    void cancelEndsTheRun() {
        qputenv("PATH", m_fakeGit.toUtf8());
        GitService service;
        GitTransfer transfer;
        int calls = 0;
        // Cancels from inside the first report, on the thread that runs the command.
        transfer.onProgress = [&](const GitProgress&) {
            ++calls;
            transfer.cancel();
        };
        TransferScope scope(transfer);
        GitResult result =
            service.run(m_temp.path(), {QStringLiteral("fetch"), QStringLiteral("trickle"),
                                        QStringLiteral("100"), QStringLiteral("100")});
        QCOMPARE(result.exitCode, GitService::cancelledExitCode);
        QCOMPARE(result.message(), GitService::cancelledMessage());
        // Fewer than 50 of the 100 steps reported shows that the cancel took effect early instead
        // of after the run finished.
        QVERIFY(calls >= 1 && calls < 50);
        // Later runs under the same transfer do not start at all.
        result = service.run(m_temp.path(), {QStringLiteral("exit"), QStringLiteral("0")});
        QCOMPARE(result.exitCode, GitService::cancelledExitCode);
    }

    // A real clone reports receiving; a cancelled one leaves neither its folder nor a process.
    void realCloneProgressAndCancel() {
        RepoFixture source;
        for (int i = 0; i < 3; ++i)
            source.commitFile(QStringLiteral("f%1.txt").arg(i), "x\n", QStringLiteral("c"));
        QTemporaryDir parent;
        GitService service;
        {
            GitTransfer transfer;
            QStringList phases;
            transfer.onProgress = [&](const GitProgress& p) { phases << p.phase; };
            TransferScope scope(transfer);
            // Clones from a file URL of a fixture with three commits, so git does real receiving.
            const GitResult cloned =
                service.clone(QUrl::fromLocalFile(source.path()).toString(), parent.path());
            QVERIFY2(cloned.ok(), qPrintable(cloned.message()));
            QVERIFY2(phases.contains(QStringLiteral("receiving")), qPrintable(phases.join(u' ')));
            // The receiving progress must be routed away from stdErr.
            QVERIFY(!cloned.stdErr.contains(QStringLiteral("Receiving objects")));
        }

        // An SSH command that notes its pid and hangs, as a server that never answers.
        const QString pidFile = parent.filePath(QStringLiteral("ssh.pid"));
        const QString script = parent.filePath(QStringLiteral("ssh"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The pid is written to a ".part" file and then renamed, so the test never reads a
        // half-written pid. exec replaces the shell with sleep under the same pid.
        file.write(
            QStringLiteral("#!/bin/sh\necho $$ > '%1.part'\nmv '%1.part' '%1'\nexec sleep 600\n")
                .arg(pidFile)
                .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Set only after the first clone, so only the SSH clone uses the script.
        service.environment.insert(QStringLiteral("GIT_SSH_COMMAND"), script);
        const QString url = QStringLiteral("ssh://git@hang.invalid/r.git");
        QTemporaryDir second;
        // Computed before the clone so that the folder's absence can be checked once the clone is
        // cancelled.
        const QString target = GitService::cloneTargetPath(url, second.path());
        GitTransfer transfer;
        GitResult result;
        // The clone blocks, so it runs on a worker thread, with the scope made on that thread. The
        // main thread waits for the pid, then calls cancel.
        std::thread worker([&] {
            TransferScope scope(transfer);
            result = service.clone(url, second.path());
        });
        // Up to 20 s for git to start the SSH command and for the pid file to appear.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), 20000);
        QFile noted(pidFile);
        QVERIFY(noted.open(QIODevice::ReadOnly));
        const qint64 uploadPack = noted.readAll().trimmed().toLongLong();
        QVERIFY(processAlive(uploadPack));
        transfer.cancel();
        worker.join();
        QCOMPARE(result.exitCode, GitService::cancelledExitCode);
        QVERIFY(!QFileInfo::exists(target));
        // The hung process must end within 5 s of the cancel, not just be left running after the
        // clone call returns.
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(uploadPack), 5000);
    }
};

QTEST_GUILESS_MAIN(TransferTest)
#include "tst_transfer.moc"
