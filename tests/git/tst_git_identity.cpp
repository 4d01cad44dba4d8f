/*
 * Checks reading and writing of the global git author identity through GitService, against a
 * .gitconfig in the home folder that isolateEnvironment sets up. init deletes that file before
 * every test, so each one starts with no identity. config() reads the raw file, so a test can
 * check that a second write replaced the entry or that a refused write left the bytes untouched.
 * Refusals must come back as exit code 1 with a fixed message, while a broken file must raise
 * GitError.
 */
#include "git/GitError.h"
#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace corvant;

class GitIdentityTest : public QObject {
    Q_OBJECT

private:
    GitService m_service;
    // Set in initTestCase after isolateEnvironment, so it points into the isolated home.
    QString m_config;

    // Raw configuration bytes; a missing file gives a null array.
    QByteArray config() const {
        QFile file(m_config);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        m_config = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral(".gitconfig"));
    }
    // Deleting the file before each test makes every test start with no identity.
    void init() { QFile::remove(m_config); }

    // With no configuration at all, both fields are empty.
    void unsetIsEmpty() { QCOMPARE(m_service.globalIdentity(), GitIdentity()); }

    void setAndRead() {
        // Surrounding spaces in both the name and the email are trimmed before they are stored.
        const GitResult result = m_service.configureGlobalIdentity(
            QStringLiteral("  Анна Пример "), QStringLiteral(" anna@example.com"));
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(m_service.globalIdentity(),
                 (GitIdentity{QStringLiteral("Анна Пример"), QStringLiteral("anna@example.com")}));
        // Set again: replaced, not added.
        QCOMPARE(
            m_service.configureGlobalIdentity(QStringLiteral("B"), QStringLiteral("b@x")).exitCode,
            0);
        QCOMPARE(m_service.globalIdentity(),
                 (GitIdentity{QStringLiteral("B"), QStringLiteral("b@x")}));
        // A single "name =" line shows that the second write replaced the first.
        QCOMPARE(config().count("name ="), 1);
    }

    void valuesThatLookLikeOptions() {
        // Values that start with dashes are stored as given, not taken as options.
        QCOMPARE(m_service.configureGlobalIdentity(QStringLiteral("--help"), QStringLiteral("-e"))
                     .exitCode,
                 0);
        QCOMPARE(m_service.globalIdentity(),
                 (GitIdentity{QStringLiteral("--help"), QStringLiteral("-e")}));
    }

    // Each row must be refused: angle brackets, an empty value after trimming, a line feed or a
    // delete character.
    void refused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::newRow("email in angle brackets")
            << QStringLiteral("Anna") << QStringLiteral("<anna@example.com>");
        QTest::newRow("name with >") << QStringLiteral("Anna >") << QStringLiteral("a@b");
        QTest::newRow("empty name") << QStringLiteral("  ") << QStringLiteral("a@b");
        QTest::newRow("empty email") << QStringLiteral("Anna") << QString();
        QTest::newRow("line feed in name") << QStringLiteral("Anna\nEvil") << QStringLiteral("a@b");
        QTest::newRow("delete in email") << QStringLiteral("Anna") << QStringLiteral("a@b\x7f");
    }
    void refused() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        // A valid identity is written first, so the refused write must leave a non-empty file byte
        // for byte as it was.
        QCOMPARE(m_service.configureGlobalIdentity(QStringLiteral("Old"), QStringLiteral("old@x"))
                     .exitCode,
                 0);
        const QByteArray before = config();
        const GitResult result = m_service.configureGlobalIdentity(name, email);
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdErr, QStringLiteral("Invalid Git author name or email."));
        QCOMPARE(config(), before);
    }

    void unreadableConfigurationFails() {
        QFile file(m_config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The section header is never closed, so git cannot parse the file.
        file.write("[user\nname = broken\n");
        file.close();
        try {
            m_service.globalIdentity();
            QFAIL("read a broken configuration");
        } catch (const GitError& error) {
            // The error must say that the configuration could not be read.
            QVERIFY2(error.message().contains(QLatin1String("config")),
                     qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(GitIdentityTest)
#include "tst_git_identity.moc"
