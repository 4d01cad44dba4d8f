#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

// Clone target, credential refusal and cloning, and the SSH host of a URL.
class CloneTest : public QObject {
    Q_OBJECT

private:
    QByteArray m_path;

    static QString sep() { return QString(QDir::separator()); }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        m_path = qgetenv("PATH");
    }

    void cleanup() { qputenv("PATH", m_path); }

    void cloneTargetPath_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("expected");
        const QString p = "/work/src";
        QTest::newRow("https with trailing slash")
            << "https://github.com/owner/repo.git/" << p << p + sep() + "repo";
        QTest::newRow("scp-like") << "git@github.com:owner/repo.git" << p << p + sep() + "repo";
        QTest::newRow("windows path") << "C:\\src\\repo" << p << p + sep() + "repo";
        QTest::newRow("surrounding blanks") << "  https://h/o/repo  " << p << p + sep() + "repo";
        QTest::newRow("ends in colon") << "git@github.com:" << p << p + sep() + "repository";
        QTest::newRow("empty") << "" << p << p + sep() + "repository";
        QTest::newRow("suffix case kept") << "https://h/o/REPO.GIT" << p << p + sep() + "REPO.GIT";
        QTest::newRow("parent with trailing separators")
            << "https://h/o/repo" << p + "//" << p + sep() + "repo";
        QTest::newRow("root parent") << "https://h/o/repo"
                                     << "/"
                                     << "/repo";
        QTest::newRow("user part is no folder name")
            << "https://alice:t0ken@example.com" << p << p + sep() + "example.com";
        QTest::newRow("user part with a path")
            << "https://alice:t0ken@example.com/o/r.git" << p << p + sep() + "r";
    }
    void cloneTargetPath() {
        QFETCH(QString, url);
        QFETCH(QString, parent);
        QFETCH(QString, expected);
        QCOMPARE(GitService::cloneTargetPath(url, parent), expected);
    }

    void cloneRefusesCredentials_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("refused");
        QTest::newRow("https user only") << "https://alice@example.com/o/r.git" << true;
        QTest::newRow("https user and password") << "https://alice:pw@example.com/r" << true;
        QTest::newRow("http token, upper case") << "HTTP://TOKEN123@example.com/r" << true;
        QTest::newRow("leading blanks") << "   https://alice:pw@example.com/r" << true;
        QTest::newRow("url qt rejects") << "https://alice:p w@exa mple.com/r" << true;
        QTest::newRow("ssh with password") << "ssh://git:pw@example.com/r.git" << true;
        QTest::newRow("git+ssh with password") << "git+ssh://git:pw@example.com/r" << true;
        QTest::newRow("ftp with password") << "ftp://alice:pw@example.com/r" << true;
        QTest::newRow("ssh user only") << "ssh://git@example.com/r.git" << false;
        QTest::newRow("scp-like") << "git@example.com:o/r.git" << false;
    }
    // A refused clone runs nothing: the git found on PATH would leave a marker.
    void cloneRefusesCredentials() {
        QFETCH(QString, url);
        QFETCH(bool, refused);
        QTemporaryDir parent;
        const QString bin = parent.filePath("bin");
        QDir().mkpath(bin);
        const QString marker = parent.filePath("git-ran");
        QFile fake(bin + "/git");
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("#!/bin/sh\n"
                   "if [ \"$1\" = --version ]; then echo 'git version 2.39.0'; exit 0; fi\n"
                   "echo \"$@\" >> '" +
                   marker.toUtf8() + "'\nexit 128\n");
        fake.close();
        fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toUtf8());

        GitService service;
        const GitResult result = service.clone(url, parent.path());
        if (refused) {
            QCOMPARE(result.exitCode, GitService::credentialsInUrlExitCode);
            QCOMPARE(result.stdErr, "Не добавляйте пароль или токен в URL репозитория. "
                                    "Настройте credential helper Git или используйте SSH-ключ.");
            QVERIFY(!QFile::exists(marker));
        } else {
            QCOMPARE(result.exitCode, 128); // git's own failure, not ours
            QFile ran(marker);
            QVERIFY(ran.open(QIODevice::ReadOnly));
            // A transfer reports its progress.
            QCOMPARE(QString::fromUtf8(ran.readAll()).trimmed(),
                     "clone --progress -- " + url + " " +
                         GitService::cloneTargetPath(url, parent.path()));
        }
    }

    void cloneLocalRepository() {
        RepoFixture source;
        const QString head = source.commitFile("a.txt", "a\n", "first");
        QTemporaryDir parent;
        GitService service;
        const GitResult cloned = service.clone(source.path() + "/", parent.path());
        QVERIFY2(cloned.ok(), qPrintable(cloned.message()));
        const QString target = GitService::cloneTargetPath(source.path(), parent.path());
        QVERIFY(QFile::exists(target + "/a.txt"));

        // A relative parent is taken from the current folder, not twice.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(parent.path()));
        QDir().mkdir("sub");
        const GitResult relative = service.clone(source.path(), "sub");
        QDir::setCurrent(previous);
        QVERIFY2(relative.ok(), qPrintable(relative.message()));
        QVERIFY(QFile::exists(
            parent.filePath("sub/" + QFileInfo(source.path()).fileName() + "/a.txt")));

        // A second clone into the same folder fails with git's message and keeps the first.
        const GitResult again = service.clone(source.path(), parent.path());
        QVERIFY(!again.ok());
        QVERIFY(!again.message().isEmpty());
        QVERIFY(QFile::exists(target + "/a.txt"));
        QVERIFY(!head.isEmpty());

        const GitResult missing = service.clone(source.path(), parent.filePath("missing"));
        QCOMPARE(missing.exitCode, 127);
    }

    void sshHost_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host"); // empty: none
        QTest::newRow("scp-like") << "git@github.com:owner/repo.git"
                                  << "github.com";
        QTest::newRow("scp-like without user") << "myhost:repo.git"
                                               << "myhost";
        QTest::newRow("ssh with port") << "ssh://git@git.example.com:2222/r.git"
                                       << "git.example.com";
        QTest::newRow("git+ssh") << "git+ssh://host.example/r"
                                 << "host.example";
        QTest::newRow("ssh upper case scheme") << "SSH://host.example/r"
                                               << "host.example";
        QTest::newRow("ssh without host") << "ssh:///r"
                                          << "";
        QTest::newRow("https") << "https://github.com/o/r.git"
                               << "";
        QTest::newRow("file") << "file:///srv/r.git"
                              << "";
        QTest::newRow("git protocol") << "git://host/r.git"
                                      << "";
        QTest::newRow("drive path, slash") << "C:/repos/x"
                                           << "";
        QTest::newRow("drive path, backslash") << "C:\\repos\\x"
                                               << "";
        QTest::newRow("absolute path") << "/srv/repos/x"
                                       << "";
        QTest::newRow("relative path") << "../other.git"
                                       << "";
        QTest::newRow("ssh+git") << "ssh+git://host.example/r"
                                 << "host.example";
        QTest::newRow("ext helper") << "ext::sh -c touch% /tmp/x"
                                    << "";
        QTest::newRow("ext helper without spaces") << "ext::ssh:host/r"
                                                   << "";
        QTest::newRow("fd helper") << "fd::0"
                                   << "";
        QTest::newRow("scp-like with a space") << "host:r -oProxyCommand=x"
                                               << "";
        QTest::newRow("scp-like with a space in the host") << "a b:r"
                                                           << "";
    }
    void sshHost() {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QCOMPARE(GitService::sshHost(url).value_or(QString()), host);
    }
};

QTEST_GUILESS_MAIN(CloneTest)
#include "tst_clone.moc"
