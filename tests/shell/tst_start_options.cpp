// The command line and the hand-over of a folder to a running program.

#include "setup/onboarding/LegalDocuments.h"
#include "setup/onboarding/OnboardingStore.h"
#include "shell/state/InstanceChannel.h"
#include "shell/state/StartOptions.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

using namespace corvant;

// Tests StartOptions parsing and the InstanceChannel hand-over. The cases that start the real
// program named by CORVANT_PROGRAM are skipped when that variable is unset.
class StartOptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Empty when the variable is unset, and the process tests skip in that case.
    QString corvantPath() const { return qEnvironmentVariable("CORVANT_PROGRAM"); }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        // Sockets then lie in the settings folders, where this test can see them.
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("repo/sub/deeper")));
        QFile file(m_dir.filePath(QStringLiteral("repo/sub/notes.txt")));
        // Opening the file for writing creates the empty notes.txt that the file row needs.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("folder");   // relative to the temporary folder; "-" none
        QTest::addColumn<QString>("mentions"); // in the output

        using A = StartOptions::Action;
        QTest::newRow("nothing") << QStringList{} << int(A::Run) << "-"
                                 << "";
        QTest::newRow("folder inside")
            << QStringList{"repo/sub/deeper"} << int(A::Run) << "repo/sub/deeper"
            << "";
        // A file argument resolves to the folder that contains it.
        QTest::newRow("file stands for its folder")
            << QStringList{"repo/sub/notes.txt"} << int(A::Run) << "repo/sub"
            << "";
        QTest::newRow("trailing slash and dots")
            << QStringList{"repo/sub/../sub/"} << int(A::Run) << "repo/sub"
            << "";
        QTest::newRow("missing folder") << QStringList{"repo/nowhere"} << int(A::Fail) << "-"
                                        << "no such folder: repo/nowhere";
        // An empty argument is reported as a missing folder.
        QTest::newRow("empty folder") << QStringList{""} << int(A::Fail) << "-"
                                      << "no such folder";
        QTest::newRow("unknown long option") << QStringList{"--bogus"} << int(A::Fail) << "-"
                                             << "unknown option: --bogus";
        QTest::newRow("unknown short option") << QStringList{"-q"} << int(A::Fail) << "-"
                                              << "unknown option: -q";
        QTest::newRow("two folders") << QStringList{"repo", "repo/sub"} << int(A::Fail) << "-"
                                     << "only one folder";
        QTest::newRow("help") << QStringList{"--help"} << int(A::PrintHelp) << "-"
                              << "Usage: corvant";
        // Help wins over a folder given alongside it.
        QTest::newRow("short help") << QStringList{"-h", "repo"} << int(A::PrintHelp) << "-"
                                    << "--version";
        QTest::newRow("version") << QStringList{"--version"} << int(A::PrintVersion) << "-"
                                 << "corvant ";
        // After --, an argument starting with a dash is taken as a folder name.
        QTest::newRow("after -- a dash is a name") << QStringList{"--", "-q"} << int(A::Fail) << "-"
                                                   << "no such folder: -q";
        QTest::newRow("after -- a real folder")
            << QStringList{"--", "repo"} << int(A::Run) << "repo"
            << "";
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, folder);
        QFETCH(QString, mentions);
        const QString before = QDir::currentPath();
        // Relative folders are resolved against the current folder, so it is switched for the
        // parse and restored before any check can return.
        QDir::setCurrent(m_dir.path());
        const StartOptions options =
            parseStartOptions(QStringList{"corvant"} + arguments, Language::English);
        QDir::setCurrent(before);
        QCOMPARE(int(options.action), action);
        QCOMPARE(options.folder,
                 folder == "-" ? QString() : QDir::cleanPath(m_dir.filePath(folder)));
        QVERIFY2(options.output.contains(mentions), qPrintable(options.output));
        // A failure exits with 2, while run, help and version exit with 0.
        QCOMPARE(options.exitCode(), action == int(StartOptions::Action::Fail) ? 2 : 0);
    }

    void messagesFollowTheLanguage() {
        const StartOptions russian = parseStartOptions({"corvant", "--bogus"}, Language::Russian);
        QVERIFY(russian.output.contains(QStringLiteral("неизвестный параметр: --bogus")));
        const StartOptions ukrainian = parseStartOptions({"corvant", "-h"}, Language::Ukrainian);
        QVERIFY(ukrainian.output.contains(QStringLiteral("Використання")));
    }

    // --help and --version print without any display; a bad option fails before one is
    // looked for.
    void printsWithoutDisplay_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("help") << "--help" << 0 << "Usage: corvant"
                              << "";
        QTest::newRow("version") << "--version" << 0 << "corvant "
                                 << "";
        QTest::newRow("unknown") << "--bogus" << 2 << ""
                                 << "unknown option: --bogus";
    }

    void printsWithoutDisplay() {
        QFETCH(QString, argument);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        if (corvantPath().isEmpty())
            QSKIP("CORVANT_PROGRAM is not set");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing the display variables shows that these options never need a window system.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // The expected text is English, so the locale is fixed to C.UTF-8.
        environment.insert("LC_ALL", "C.UTF-8");
        program.setProcessEnvironment(environment);
        program.start(corvantPath(), {argument});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), exitCode);
        const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        // A successful run writes nothing to stderr.
        if (exitCode == 0)
            QVERIFY(stdErr.isEmpty());
    }

    void handOverReachesTheListener() {
        const QString name = InstanceChannel::socketName(m_dir.filePath("settings"));
        // With no listener yet, handOver returns false once its timeout passes.
        QVERIFY(!InstanceChannel::handOver(name, "/nowhere", 300)); // none runs yet
        InstanceChannel channel;
        QStringList received;
        // listen calls the callback once for each folder it receives.
        QVERIFY(channel.listen(name, [&](const QString& folder) { received << folder; }));
        // A path with a space and a non-ASCII letter, then an empty string, must both arrive
        // unchanged.
        for (const QString& folder : {QStringLiteral("/tmp/a b/ü"), QString()}) {
            // handOver blocks, so it runs on another thread while QTRY_VERIFY turns this thread's
            // event loop, which the listener needs.
            QFuture<bool> sent = QtConcurrent::run(
                [name, folder] { return InstanceChannel::handOver(name, folder, 5000); });
            QTRY_VERIFY(sent.isFinished());
            QVERIFY(sent.result());
        }
        QCOMPARE(received, (QStringList{"/tmp/a b/ü", ""}));

        // Junk on the socket is dropped without an answer and without reaching the program.
        QLocalSocket junk;
        junk.connectToServer(name);
        QVERIFY(junk.waitForConnected(2000));
        junk.write("[1,2,3]\n");
        // The listener closes a connection that sends a malformed message.
        QTRY_COMPARE(junk.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(received.size(), 2);
    }

    // A second start with a folder hands it to the running program, which opens it, and ends.
    void secondStartOpensInTheRunningProgram() {
        if (corvantPath().isEmpty())
            QSKIP("CORVANT_PROGRAM is not set");
        test::RepoFixture first;
        test::RepoFixture second;
        first.commitFile("a.txt", "a\n", "first");
        second.commitFile("b.txt", "b\n", "second");
        QVERIFY(QDir().mkpath(second.filePath("inner")));
        QTemporaryDir settings;
        // Records acceptance of the built-in legal revision in the fresh settings folder, and an
        // empty string means success.
        QCOMPARE(OnboardingStore(settings.path()).accept(LegalDocuments::builtInRevision()),
                 QString());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("CORVANT_SETTINGS_DIR", settings.path());
        // The offscreen platform lets the running program create its windows without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");

        QProcess running;
        running.setProcessEnvironment(environment);
        running.start(corvantPath(), {first.path()});
        QVERIFY(running.waitForStarted());
        const QString settingsFile = QDir(settings.path()).filePath("settings.json");
        const auto settingsName = [&] {
            QFile file(settingsFile);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // The first repository showing up in settings.json, and then the socket file existing,
        // mark the program as open and listening.
        QTRY_VERIFY_WITH_TIMEOUT(settingsName().contains(first.path()), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(InstanceChannel::socketName(settings.path())),
                                 20000);

        QProcess later;
        later.setProcessEnvironment(environment);
        // A subfolder of the second repository is passed, but the repository's own path is what
        // must appear in the settings.
        later.start(corvantPath(), {second.filePath("inner")});
        QVERIFY(later.waitForFinished(20000));
        QCOMPARE(later.exitCode(), 0);
        // The settings gain the second repository while the first program keeps running.
        QTRY_VERIFY_WITH_TIMEOUT(settingsName().contains(second.path()), 20000);
        QCOMPARE(running.state(), QProcess::Running);
        running.terminate();
        QVERIFY(running.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(StartOptionsTest)
#include "tst_start_options.moc"
