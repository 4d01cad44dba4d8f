#include "support/Processes.h"
#include "support/RepoFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

using corvant::test::processAlive;
using corvant::test::RepoFixture;

// Nothing we start outlives us: a probe ended by a signal in the middle of a fetch leaves no
// git and none of git's children running.
class ChildCleanupTest : public QObject {
    Q_OBJECT

private:
    static bool gone(qint64 pid, int milliseconds) {
        const QDeadlineTimer deadline(milliseconds);
        while (processAlive(pid)) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

private slots:
    void initTestCase() { corvant::test::isolateEnvironment(); }

    void signalEndsTheWholeTree_data() {
        QTest::addColumn<int>("signal");
        // SIGKILL runs no handler of ours: only git, the direct child, is sure to end then.
        QTest::addColumn<bool>("grandchildEnds");
        QTest::newRow("SIGTERM") << int(SIGTERM) << true;
        QTest::newRow("SIGINT") << int(SIGINT) << true;
        QTest::newRow("SIGHUP") << int(SIGHUP) << true;
        QTest::newRow("SIGKILL") << int(SIGKILL) << false;
    }
    void signalEndsTheWholeTree() {
        QFETCH(int, signal);
        QFETCH(bool, grandchildEnds);
        const QString probe = qEnvironmentVariable("CORVANT_PROBE");
        QVERIFY2(QFile::exists(probe), "CORVANT_PROBE names no program");

        // The remote's upload-pack is a script that notes its pid, its parent's (the git that
        // fetches from this remote) and that one's parent (the git we started), then hangs.
        QTemporaryDir work;
        RepoFixture remote;
        remote.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        RepoFixture local;
        local.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
                   remote.path()});
        const QString pids = work.filePath(QStringLiteral("pids"));
        const QString script = work.filePath(QStringLiteral("upload-pack"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho $$ $PPID $(cut -d' ' -f4 /proc/$PPID/stat) > "
                                  "'%1.part'\nmv '%1.part' '%1'\n"
                                  "exec sleep 600\n")
                       .arg(pids)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        local.git({QStringLiteral("config"), QStringLiteral("remote.origin.uploadpack"), script});

        QProcess run;
        run.setStandardInputFile(QProcess::nullDevice());
        run.start(probe, {QStringLiteral("fetch"), local.path()});
        QVERIFY(run.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pids), 20000);
        QFile noted(pids);
        QVERIFY(noted.open(QIODevice::ReadOnly));
        const QList<QByteArray> fields = noted.readAll().trimmed().split(' ');
        QCOMPARE(fields.size(), 3);
        const qint64 uploadPack = fields.at(0).toLongLong();
        const qint64 fetch = fields.at(1).toLongLong();
        const qint64 git = fields.at(2).toLongLong();
        QVERIFY(uploadPack > 0 && fetch > 0 && git > 0);
        QVERIFY(processAlive(uploadPack) && processAlive(fetch) && processAlive(git));

        ::kill(static_cast<pid_t>(run.processId()), signal);
        QVERIFY(run.waitForFinished(10000));
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QCOMPARE(run.exitCode(), signal);
        QVERIFY2(gone(git, 5000), "git outlived the probe");
        if (grandchildEnds) {
            QVERIFY2(gone(fetch, 5000), "git's child outlived the probe");
            QVERIFY2(gone(uploadPack, 5000), "upload-pack outlived the probe");
        } else {
            for (qint64 pid : {fetch, uploadPack}) {
                if (processAlive(pid))
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
    }
};

QTEST_GUILESS_MAIN(ChildCleanupTest)
#include "tst_child_cleanup.moc"
