/*
 * Tests the password bridge from both ends against a real git and a local HTTP server.
 * initTestCase makes a one-commit bare repository under m_root and starts the Python server named
 * by CORVANT_TEST_HTTP_SERVER, which serves that folder for user "alice" and prints its port as
 * its first line. Each clone runs on a worker thread through runAside, because AskpassServer
 * answers the helper over a socket served by this thread's event loop. Other tests call the helper
 * directly to check its tokens, and check CredentialDialog on its own.
 */
#include "git/GitService.h"
#include "git/GitTransfer.h"
#include "shell/flows/CredentialDialog.h"
#include "shell/state/AskpassServer.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace corvant;
using corvant::test::RepoFixture;

// The password bridge: git asks through the helper, the program answers over its socket.
class AskpassTest : public QObject {
    Q_OBJECT

private:
    // Holds the bare "repo.git" that the HTTP server serves for the whole test case.
    QTemporaryDir m_root;
    QProcess m_server;
    // Read from the server's first output line; url() builds every clone address from it.
    int m_port = 0;

    // Runs `work` on a thread of its own while this one serves the bridge's socket.
    static GitResult runAside(const std::function<GitResult()>& work) {
        GitResult result;
        std::atomic_bool finished = false;
        std::thread worker([&] {
            result = work();
            finished = true;
        });
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        worker.join();
        return result;
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/repo.git").arg(m_port); }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        // The helper binary must exist; every test in the case runs it through git or directly.
        QVERIFY(QFile::exists(qEnvironmentVariable("CORVANT_ASKPASS")));
        RepoFixture source;
        source.commitFile("a.txt", "a\n", "first");
        QProcess bare;
        bare.start("git", {"clone", "-q", "--bare", source.path(), m_root.filePath("repo.git")});
        QVERIFY(bare.waitForFinished() && bare.exitCode() == 0);
        m_server.start("python3", {qEnvironmentVariable("CORVANT_TEST_HTTP_SERVER"), m_root.path(),
                                   "alice", "s3cr@t/pass"});
        // Waits up to ten seconds for the port line before reading it; a port of 0 or less means
        // the line was not a number.
        QVERIFY(m_server.waitForReadyRead(10000));
        m_port = m_server.readLine().trimmed().toInt();
        QVERIFY(m_port > 0);
    }

    void cleanupTestCase() {
        // kill alone leaves the process unreaped; waitForFinished collects it.
        m_server.kill();
        m_server.waitForFinished();
    }

    // The answers decide: right ones clone, a wrong password fails, a cancel leaves nothing.
    void cloneThroughTheBridge_data() {
        QTest::addColumn<QString>("password"); // empty: the user cancels at the password
        QTest::addColumn<bool>("cloned");
        QTest::newRow("right") << "s3cr@t/pass" << true;
        QTest::newRow("wrong") << "nope" << false;
        QTest::newRow("cancelled") << "" << false;
    }
    void cloneThroughTheBridge() {
        QFETCH(QString, password);
        QFETCH(bool, cloned);
        QStringList prompts;
        // A prompt starting with "Username" always gets "alice". Any other prompt gets the row's
        // password, or nullopt when the row's password is empty, which stands for a cancel.
        AskpassServer server(qEnvironmentVariable("CORVANT_ASKPASS"),
                             [&](const QString& prompt, AskpassServer::Reply reply) {
                                 prompts << prompt;
                                 if (prompt.startsWith("Username"))
                                     reply(QStringLiteral("alice"));
                                 else if (password.isEmpty())
                                     reply(std::nullopt);
                                 else
                                     reply(password);
                             });
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QTemporaryDir parent;
        GitService service;
        GitTransfer transfer;
        // Handing git the server's environment for the run routes its prompts to this server's
        // helper and token.
        transfer.environment = server.environmentForRun();
        // The scope is made inside the worker, so it stands for exactly the clone running on that
        // thread.
        const GitResult result = runAside([&] {
            const TransferScope scope(transfer);
            return service.clone(url(), parent.path());
        });
        QCOMPARE(result.ok(), cloned);
        // Whatever the outcome, git first asks for the user name, so at least one prompt always
        // arrives.
        QVERIFY2(prompts.size() >= 1 && prompts.first().startsWith("Username for"),
                 qPrintable(prompts.join(" | ")));
        const QString target = GitService::cloneTargetPath(url(), parent.path());
        QCOMPARE(QFileInfo::exists(target + "/a.txt"), cloned);
        // A refused or cancelled clone must leave no target folder behind, not even an empty one.
        if (!cloned)
            QVERIFY(!QFileInfo::exists(target));
        // The secret reaches no message.
        QVERIFY(!result.message().contains("s3cr@t"));
    }

    // A prompt under a token that was never given out, or was revoked, gets no answer.
    void foreignTokensAreRefused() {
        // Counts prompts that reach the callback. Only the call under the valid token should, so a
        // refused token never gets as far as asking.
        int asked = 0;
        AskpassServer server(qEnvironmentVariable("CORVANT_ASKPASS"),
                             [&](const QString&, AskpassServer::Reply reply) {
                                 ++asked;
                                 reply(QStringLiteral("secret"));
                             });
        QVERIFY(server.start());
        const QMap<QString, QString> env = server.environmentForRun();
        // Runs the helper as git would, with the server's variables and the token overridden, and
        // the prompt "Password: " as its argument. It pumps events while the helper runs so the
        // server can reply. It returns the exit code and standard output.
        const auto helperSays = [&](const QString& token) {
            QProcess helper;
            QProcessEnvironment vars = QProcessEnvironment::systemEnvironment();
            for (auto it = env.cbegin(); it != env.cend(); ++it)
                vars.insert(it.key(), it.value());
            vars.insert(AskpassServer::tokenVariable(), token);
            helper.setProcessEnvironment(vars);
            helper.start(env.value("GIT_ASKPASS"), {"Password: "});
            while (!helper.waitForFinished(20))
                QCoreApplication::processEvents();
            return std::pair{helper.exitCode(), helper.readAllStandardOutput()};
        };
        const QString token = env.value(AskpassServer::tokenVariable());
        // The issued token gets the callback's answer followed by a newline, and exit code 0.
        QCOMPARE(helperSays(token), std::pair(0, QByteArray("secret\n")));
        // An unknown token exits with 1 and prints nothing.
        QCOMPARE(helperSays("0123456789abcdef"), std::pair(1, QByteArray()));
        server.revoke(token);
        // After revoke, the same token is refused like a foreign one.
        QCOMPARE(helperSays(token), std::pair(1, QByteArray()));
        QCOMPARE(asked, 1);
    }

    void dialogHidesPasswordsAndAnswersOnce_data() {
        // User names and host-key questions stay readable; passwords and passphrases are masked.
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("user name") << "Username for 'https://h': " << false;
        QTest::newRow("password") << "Password for 'https://alice@h': " << true;
        QTest::newRow("passphrase") << "Enter passphrase for key '/home/a/.ssh/id': " << true;
        QTest::newRow("host key") << "Are you sure you want to continue connecting "
                                     "(yes/no/[fingerprint])? "
                                  << false;
    }
    void dialogHidesPasswordsAndAnswersOnce() {
        QFETCH(QString, prompt);
        QFETCH(bool, hidden);
        CredentialDialog dialog(prompt);
        auto* field = dialog.findChild<QLineEdit*>("credential-answer");
        QVERIFY(field);
        QCOMPARE(field->echoMode() == QLineEdit::Password, hidden);
        // The label read out by assistive tools is the prompt without its trailing space.
        QCOMPARE(field->accessibleName(), prompt.trimmed());
        QList<std::optional<QString>> answers;
        dialog.onAnswer = [&](std::optional<QString> answer) { answers << answer; };
        dialog.show();
        QTest::keyClicks(field, "typed");
        QTest::keyClick(field, Qt::Key_Return);
        // Return has already answered, so this reject must not add a second answer. The field is
        // emptied after answering.
        dialog.reject();
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first(), std::optional<QString>("typed"));
        QVERIFY(field->text().isEmpty());
    }
};

QTEST_MAIN(AskpassTest)
#include "tst_askpass.moc"
