/*
 * Drives AppController against real git repositories built by RepoFixture, with settings isolated
 * in a new folder for each test and folder pickers answered by FakePickers. The controller runs
 * git work off the calling thread and reports back through callbacks, status and signals. For that
 * reason, most tests start an open or action and then spin the event loop with QTest::qWaitFor or
 * QTRY_ macros until a callback flag or state shows it is done. The tests cover startup from
 * stored or damaged settings, status and error-log text, the one-operation-at-a-time rule,
 * cancelling, commit refusals, staging, recent-repository bookkeeping, save ordering and the
 * commit-graph offer.
 */
#include "git/GitService.h"
#include "shell/state/AppController.h"
#include "shell/state/SettingsFile.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

// Answers pickers from a script instead of showing a dialog.
class FakePickers : public Pickers {
public:
    // The result handed to the next picker call. Tests set it before each pickRepository.
    PickResult next;
    // The initial folder the controller suggested on the last chooseFolder call, kept so tests can
    // check what was offered.
    std::optional<QString> lastInitialFolder;
    // Counts picker calls of either kind.
    int calls = 0;
    void chooseFolder(QWidget*, const QString&, const std::optional<QString>& initial,
                      std::function<void(PickResult)> done) override {
        ++calls;
        lastInitialFolder = initial;
        // The callback runs before chooseFolder returns, so there is no dialog to wait for.
        done(next);
    }
    void openFile(QWidget*, const QList<FileTypeGroup>&,
                  std::function<void(PickResult)> done) override {
        ++calls;
        done(next);
    }
};

// pickers is declared before controller, so it exists when controller takes ownership of it
// through the unique_ptr. The raw pointer stays usable for scripting while the Harness lives.
struct Harness {
    FakePickers* pickers = new FakePickers;
    AppController controller{std::make_shared<GitService>(), std::unique_ptr<Pickers>(pickers)};
};

// Builds a GitResult that reports failure through exit code 1 and the given stderr. Its other
// fields keep GitResult's defaults.
GitResult failure(const QString& err) {
    GitResult result;
    result.exitCode = 1;
    result.stdErr = err;
    return result;
}

} // namespace

class ControllerTest : public QObject {
    Q_OBJECT

private:
    // Root of the per-test settings folders. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir m_settings;

    // Opens a repository and spins the event loop until its completion callback fires, for up to
    // 30 seconds, returning false on timeout. openingRemembersAndSaves shows that remember=false
    // leaves the recent list where it was.
    static bool open(AppController& controller, const QString& path, bool remember = true) {
        bool finished = false;
        controller.openRepository(path, remember, [&] { finished = true; });
        return QTest::qWaitFor([&] { return finished; }, 30000);
    }

    // Returns nullopt when runAction refuses to start the operation, for example while busy.
    // Otherwise it returns the ok value passed to the callback. On timeout it only warns and
    // returns the still-empty optional, so callers also see nullopt in that case.
    static std::optional<bool> act(AppController& controller, AppController::Operation operation,
                                   const QString& progress = QStringLiteral("operationRunning")) {
        std::optional<bool> result;
        if (!controller.runAction(progress, std::move(operation), QStringLiteral("done"),
                                  [&](bool ok) { result = ok; }))
            return std::nullopt;
        if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000))
            qWarning("action did not finish");
        return result;
    }

    // A missing or unreadable file gives an empty object, so later value() lookups yield undefined
    // values instead of failing.
    static QJsonObject settingsOnDisk() {
        QFile file(SettingsFile::path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    // Qt Test calls init before each test slot. A random subfolder name keeps one test from seeing
    // another's settings; the folder itself is not created here.
    void init() {
        // A fresh, empty settings folder for every test.
        const QString folder =
            m_settings.filePath(QString::number(QRandomGenerator::global()->generate()));
        // This is set before any Harness is built in the test, so that controller's settings reads
        // and writes use the new folder.
        qputenv("CORVANT_SETTINGS_DIR", folder.toUtf8());
    }

    // With no settings file, startup must settle on the welcome state: no repository, an empty
    // status, not busy and git found.
    void startupWithoutSettingsEndsOnWelcome() {
        Harness h;
        h.controller.initializeApp();
        QTRY_VERIFY_WITH_TIMEOUT(h.controller.startupReady(), 20000);
        QVERIFY(!h.controller.snapshot());
        QVERIFY(h.controller.statusMessage().isEmpty());
        QVERIFY(!h.controller.busy());
        QVERIFY(!h.controller.gitMissing());
    }

    void startupWithoutGitOpensNothing() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        // Writes the file by hand. The path is JSON-encoded as a one-element array and its
        // brackets are cut off, leaving only the quoted, escaped string: ["/tmp/r"] becomes
        // "/tmp/r". SettingsFile::write returns an empty string when it succeeds.
        QVERIFY(SettingsFile::write(QByteArray("{\"lastPath\":") +
                                    QJsonDocument(QJsonArray{repo.path()})
                                        .toJson(QJsonDocument::Compact)
                                        .mid(1)
                                        .chopped(1) +
                                    "}")
                    .isEmpty());
        // PATH points at an empty folder so git cannot be found. It is restored once startup has
        // settled, before the checks that follow.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toUtf8());
        Harness h;
        h.controller.initializeApp();
        QTRY_VERIFY_WITH_TIMEOUT(h.controller.startupReady(), 20000);
        qputenv("PATH", path);
        QCOMPARE(h.controller.statusMessage(), QStringLiteral("gitIsNotInstalledOrWasNotFound"));
        QVERIFY(h.controller.statusIsError());
        QVERIFY(h.controller.gitMissing());
        // The missing git is logged as exactly one entry.
        QCOMPARE(h.controller.errorLog().entries().size(), 1);
        // The short wait gives a late open of lastPath time to appear; none may.
        QTest::qWait(200);
        QVERIFY(!h.controller.snapshot());
        QVERIFY(!h.controller.busy());
    }

    // Each row gives the raw file, the start of the first error-log message and the recent list
    // expected after restore. In the first row only themePreference has the wrong type, so the
    // other members survive. In the second row the JSON ends early, so nothing is restored.
    void damagedSettingsAreReportedAndKept_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("recent"); // after restore
        QTest::newRow("one wrong member")
            << QByteArray("{\"themePreference\":7,\"languagePreference\":\"uk\","
                          "\"recentRepositories\":[\"/r/a\",\"/r/b\"]}")
            << QStringLiteral("В файле настроек пропущены поля неверного типа: themePreference")
            << QStringList{"/r/a", "/r/b"};
        QTest::newRow("syntax error")
            << QByteArray("{\"recentRepositories\":[\"/r/a\"]")
            << QStringLiteral("Файл настроек не читается, он сохранён как ") << QStringList();
    }
    void damagedSettingsAreReportedAndKept() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QFETCH(QStringList, recent);
        QVERIFY(SettingsFile::write(file).isEmpty());
        Harness h;
        h.controller.initializeApp();
        QTRY_VERIFY_WITH_TIMEOUT(h.controller.startupReady(), 20000);
        QCOMPARE(h.controller.recentRepositories(), recent);
        QVERIFY(!h.controller.errorLog().entries().isEmpty());
        QVERIFY2(h.controller.errorLog().entries().first().message.startsWith(message),
                 qPrintable(h.controller.errorLog().entries().first().message));
        // The save after restore decides what happens to the damaged file. A syntax error leaves
        // one settings.json.bad-* copy holding the exact original bytes. A partly valid file is
        // rewritten in place with its good members.
        h.controller.saveSettings().waitForFinished();
        const QDir folder = QFileInfo(SettingsFile::path()).dir();
        const QStringList aside = folder.entryList({QStringLiteral("settings.json.bad-*")});
        if (recent.isEmpty()) {
            // The unreadable text survives the save, under its new name.
            QCOMPARE(aside.size(), 1);
            QFile kept(folder.filePath(aside.first()));
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), file);
        } else {
            QVERIFY(aside.isEmpty());
            const QJsonObject saved = settingsOnDisk();
            QCOMPARE(saved.value(QStringLiteral("languagePreference")).toString(),
                     QStringLiteral("uk"));
            QCOMPARE(saved.value(QStringLiteral("recentRepositories")).toArray().size(), 2);
        }
    }

    // Runs once with the normal file size limit and once with a 64-byte limit.
    void deletedBranchIsReportedOnlyWhenStored_data() {
        QTest::addColumn<bool>("writeFails");
        QTest::newRow("stored") << false;
        QTest::newRow("settings write fails") << true;
    }
    void deletedBranchIsReportedOnlyWhenStored() {
        QFETCH(bool, writeFails);
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"branch", "old"});
        Harness h;
        QVERIFY(open(h.controller, repo.path()));
        // A file size limit makes the settings write fail midway, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // When the write should succeed, the current limit is set again unchanged, so both rows go
        // through the same setrlimit calls.
        small.rlim_cur = writeFails ? 64 : saved.rlim_cur;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        std::optional<bool> done;
        // deleteBranchRecorded returns whether the deletion started, and its callback gives the
        // outcome.
        QVERIFY(h.controller.deleteBranchRecorded("old", [&](bool ok) { done = ok; }));
        const bool finished = QTest::qWaitFor([&] { return done.has_value(); }, 30000);
        // The writes the deletion started (the reload saves too) end under the same limit: a
        // later save, queued behind them, is waited for, and its answer handled.
        const QFuture<QString> later = h.controller.saveSettings();
        const bool written = QTest::qWaitFor([&] { return later.isFinished(); }, 30000);
        // Delivers queued result handlers, so the status reflects the finished writes before it is
        // checked.
        QCoreApplication::processEvents();
        // The limit is restored before any QVERIFY. A failed check returns from the slot at once
        // and would otherwise leave the 64-byte limit in place for later tests.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QVERIFY(finished && written);
        // The branch is gone in both rows; only the status differs, and it is an error only when
        // the event could not be stored.
        QVERIFY(!repo.git({"branch", "--list", "old"}).contains("old"));
        QCOMPARE(h.controller.statusIsError(), writeFails);
        if (writeFails)
            QVERIFY2(h.controller.statusMessage().startsWith(
                         QStringLiteral("Ветка удалена, но событие не сохранено: ")),
                     qPrintable(h.controller.statusMessage()));
        else
            QCOMPARE(h.controller.statusMessage(),
                     QStringLiteral("branchDeletedEventAddedToTheGraph"));
    }

    // lastPath is second in the stored recent list, and reopening it at startup must leave it
    // there.
    void startupReopensTheLastPathWithoutMovingIt() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        SettingsData stored;
        stored.lastPath = repo.path();
        stored.recentRepositories = {"/elsewhere", repo.path()};
        QVERIFY(SettingsFile::write(SettingsFile::encode(stored)).isEmpty());
        Harness h;
        h.controller.initializeApp();
        QTRY_VERIFY_WITH_TIMEOUT(h.controller.snapshot().has_value(), 30000);
        QCOMPARE(h.controller.recentRepositories(), QStringList({"/elsewhere", repo.path()}));
        // Waits, with Qt Test's default timeout, for work started by the open to finish.
        QTRY_VERIFY(!h.controller.busy());
    }

    // Startup with a stored lastPath checks SSH access for its remote. onSshCheckFailed receives
    // the failed check, and the repository stays open with an error status naming the host.
    void failedSshCheckOfTheLastRepositoryIsReported() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        // Nothing listens on port 1: the access test fails at once.
        repo.git({"remote", "add", "origin", "ssh://git@127.0.0.1:1/r.git"});
        SettingsData stored;
        stored.lastPath = repo.path();
        QVERIFY(SettingsFile::write(SettingsFile::encode(stored)).isEmpty());
        Harness h;
        std::optional<GitSshCheck> reported;
        h.controller.onSshCheckFailed = [&](const GitSshCheck& check) { reported = check; };
        h.controller.initializeApp();
        QTRY_VERIFY_WITH_TIMEOUT(reported.has_value(), 30000);
        QVERIFY(h.controller.snapshot().has_value());
        QCOMPARE(h.controller.statusMessage(),
                 QStringLiteral("Не удалось проверить SSH-доступ к 127.0.0.1."));
        QVERIFY(h.controller.statusIsError());
    }

    // The lastPath lies under the settings root but was never created. Startup must end with an
    // error status and no snapshot, and the message must not carry an Exception: prefix.
    void missingLastPathShowsItsLoadError() {
        SettingsData stored;
        stored.lastPath = m_settings.filePath("gone/repository");
        QVERIFY(SettingsFile::write(SettingsFile::encode(stored)).isEmpty());
        Harness h;
        h.controller.initializeApp();
        QTRY_VERIFY_WITH_TIMEOUT(h.controller.statusIsError(), 30000);
        QVERIFY(!h.controller.snapshot());
        QVERIFY(!h.controller.statusMessage().isEmpty());
        QVERIFY(!h.controller.statusMessage().startsWith("Exception: "));
    }

    void openingRemembersAndSaves() {
        RepoFixture first;
        first.commitFile("a.txt", "a\n", "first");
        RepoFixture second;
        second.commitFile("b.txt", "b\n", "first");
        Harness h;
        QVERIFY(open(h.controller, first.path()));
        QVERIFY(open(h.controller, second.path()));
        QCOMPARE(h.controller.snapshot()->path, second.path());
        // The most recently opened repository comes first.
        QCOMPARE(h.controller.recentRepositories(), QStringList({second.path(), first.path()}));
        QCOMPARE(h.controller.pathText(), second.path());
        QVERIFY(h.controller.statusMessage().isEmpty());
        // Settings are saved asynchronously, so the file is polled until lastPath shows the second
        // repository.
        QTRY_COMPARE(settingsOnDisk().value("lastPath").toString(), second.path());

        // A refresh does not move the list.
        QVERIFY(open(h.controller, first.path(), false));
        QCOMPARE(h.controller.recentRepositories().first(), second.path());

        // A failed open keeps what was open.
        QVERIFY(open(h.controller, m_settings.filePath("missing")));
        QVERIFY(h.controller.statusIsError());
        QCOMPARE(h.controller.snapshot()->path, first.path());
        QVERIFY(!h.controller.busy());
    }

    // The tag list follows the snapshot; a refresh shows the last listing until the new one is
    // read, and one that changes nothing signals nothing.
    void tagListFollowsTheSnapshot() {
        // Tagging the only commit puts v1 in the decoration of the first graph line once the
        // listing is read.
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"tag", "v1"});
        Harness h;
        // Opens without remembering, and records inside the completion callback whether tags were
        // still being listed and how many the snapshot held at that moment.
        const auto openNow = [&](bool& pendingThen, qsizetype& tagsThen) {
            bool finished = false;
            h.controller.openRepository(repo.path(), false, [&] {
                finished = true;
                pendingThen = h.controller.snapshot()->tagsPending;
                tagsThen = h.controller.snapshot()->tags.size();
            });
            return QTest::qWaitFor([&] { return finished; }, 30000);
        };
        // Waits until the background tag listing has filled the snapshot.
        const auto settled = [&] {
            return QTest::qWaitFor([&] { return !h.controller.snapshot()->tagsPending; }, 30000);
        };
        bool pending = false;
        qsizetype tags = -1;
        QVERIFY(openNow(pending, tags));
        // On the first open no listing exists yet, so the snapshot arrives marked pending with
        // zero tags.
        QVERIFY(pending);
        QCOMPARE(tags, 0);
        QVERIFY(settled());
        QCOMPARE(h.controller.snapshot()->tags.size(), 1);
        QCOMPARE(h.controller.snapshot()->graph.first().decoration, "(HEAD -> main, tag: v1)");

        // The spy starts only after the first listing has settled. Reopening the unchanged
        // repository must emit no snapshotChanged, and the 50 ms wait lets any late signal arrive.
        QSignalSpy changed(&h.controller, &AppController::snapshotChanged);
        QVERIFY(openNow(pending, tags));
        QVERIFY(settled());
        QTest::qWait(50);
        QCOMPARE(changed.count(), 0);

        repo.git({"tag", "v2"});
        // After a new tag, the open completes with pending already cleared and the previous single
        // tag. The listing then grows to two, with v2 first.
        QVERIFY(openNow(pending, tags));
        QVERIFY(!pending);
        QCOMPARE(tags, 1); // the last listing, not "none"
        QTRY_COMPARE_WITH_TIMEOUT(h.controller.snapshot()->tags.size(), 2, 30000);
        QCOMPARE(h.controller.snapshot()->tags.first().name, "v2");
    }

    // While a blocked action holds the controller busy, a second runAction, an openRepository and
    // a runGit are each refused at once. The refused open still calls its callback, and runGit
    // answers with a failing result whose stderr is busy.
    void secondActionWhileBusyIsRefused() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        Harness h;
        QVERIFY(open(h.controller, repo.path()));
        std::optional<bool> first;
        // The operation blocks on this semaphore until the test releases it, which keeps the
        // controller busy through the checks in between.
        QSemaphore gate;
        QVERIFY(h.controller.runAction(
            "operationRunning",
            [&](const QString&) {
                gate.acquire();
                return GitResult();
            },
            "done", [&](bool ok) { first = ok; }));
        QVERIFY(h.controller.busy());
        QVERIFY(!h.controller.runAction("operationRunning",
                                        [](const QString&) { return GitResult(); }));
        bool secondOpenFinished = false;
        h.controller.openRepository(repo.path(), true, [&] { secondOpenFinished = true; });
        QVERIFY(secondOpenFinished); // refused at once
        bool gitRefused = false;
        h.controller.runGit([](const QString&) { return GitResult(); },
                            [&](Outcome<GitResult> outcome) {
                                gitRefused = outcome.ok() && outcome.value->stdErr == "busy" &&
                                             outcome.value->exitCode == 1;
                            });
        QVERIFY(gitRefused);
        // Releasing lets the first action finish, and its done text becomes the status.
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(first.has_value(), 30000);
        QCOMPARE(*first, true);
        QCOMPARE(h.controller.statusMessage(), QStringLiteral("done"));
        QVERIFY(!h.controller.busy());
    }

    void actionResultsInTheStatusLine() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        Harness h;
        QVERIFY(open(h.controller, repo.path()));

        QCOMPARE(
            act(h.controller, [](const QString&) { return failure("fatal: https://u:p@h/r"); }),
            false);
        QCOMPARE(h.controller.statusMessage(), QStringLiteral("fatal: https://***@h/r"));
        QVERIFY(h.controller.statusIsError());

        // Whitespace-only stderr falls back to the generic failure text.
        QCOMPARE(act(h.controller, [](const QString&) { return failure("  "); }), false);
        QCOMPARE(h.controller.statusMessage(), QStringLiteral("theCommandFailed"));

        // A GitError thrown by the operation becomes the status text, and busy is cleared.
        QCOMPARE(act(h.controller, [](const QString&) -> GitResult { throw GitError("broken"); }),
                 false);
        QCOMPARE(h.controller.statusMessage(), QStringLiteral("broken"));
        QVERIFY(h.controller.statusIsError());
        QVERIFY(!h.controller.busy());

        // The operation succeeds but the repository can no longer be read.
        QCOMPARE(act(h.controller,
                     [](const QString& path) {
                         QDir(path + "/.git").removeRecursively();
                         return GitResult();
                     }),
                 true);
        QVERIFY(h.controller.statusIsError());
        QVERIFY(h.controller.statusMessage().startsWith(
            "done\nНе удалось обновить состояние репозитория: "));
        QVERIFY(!h.controller.busy());
    }

    // A fetch that hangs shows that it can be cancelled; cancelling ends it with a status that
    // is not an error, and nothing of it keeps running.
    void hangingFetchIsCancelled() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"remote", "add", "origin", "ssh://git@hang.invalid/r.git"});
        // The script records its own pid by writing a .part file and renaming it, so the test
        // never reads a half-written file. It then execs sleep, so the recorded pid belongs to the
        // sleeping process.
        QTemporaryDir scripts;
        const QString pidFile = scripts.filePath("ssh.pid");
        const QString ssh = scripts.filePath("ssh");
        QFile file(ssh);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\necho $$ > '" + pidFile + ".part'\nmv '" + pidFile + ".part' '" +
                    pidFile + "'\nexec sleep 600\n")
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        auto git = std::make_shared<GitService>();
        // git starts this script in place of ssh for the fetch.
        git->environment.insert("GIT_SSH_COMMAND", ssh);
        // Built without Harness so that the customised GitService can be passed in.
        AppController controller{git, std::make_unique<FakePickers>()};
        QVERIFY(open(controller, repo.path()));
        QVERIFY(!controller.canCancel());

        std::optional<bool> finished;
        // Counts progressChanged; at least two emissions are required across the fetch and its
        // cancellation.
        QSignalSpy progress(&controller, &AppController::progressChanged);
        QVERIFY(controller.runAction(
            "fetchingUpdates", [git](const QString& path) { return git->fetch(path); },
            "updatesFetched", [&](bool ok) { finished = ok; }));
        // canCancel turns on only once the fetch is running, and its progress starts in the
        // connecting phase.
        QTRY_VERIFY_WITH_TIMEOUT(controller.canCancel(), 10000);
        QCOMPARE(controller.transferProgress()->phase, QStringLiteral("connecting"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), 10000);
        QFile noted(pidFile);
        QVERIFY(noted.open(QIODevice::ReadOnly));
        const qint64 pid = noted.readAll().trimmed().toLongLong();

        // Cancelling clears canCancel at once, before the action has reported back.
        controller.cancelOperation();
        QVERIFY(!controller.canCancel());
        QTRY_VERIFY_WITH_TIMEOUT(finished.has_value(), 10000);
        QCOMPARE(*finished, false);
        // A cancel reports the cancelled message as a plain status. It is not logged as an error,
        // and the transfer progress is cleared.
        QCOMPARE(controller.statusMessage(), GitService::cancelledMessage());
        QVERIFY(!controller.statusIsError());
        QVERIFY(controller.errorLog().entries().isEmpty());
        QVERIFY(!controller.transferProgress());
        QVERIFY(progress.size() >= 2);
        // Gone, or a zombie nobody reaps in this container.
        const auto alive = [pid] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            return close >= 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
        };
        QTRY_VERIFY_WITH_TIMEOUT(!alive(), 5000);
    }

    void errorsAreLoggedOnce() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        Harness h;
        QVERIFY(open(h.controller, repo.path()));
        const int before = h.controller.errorLog().entries().size();
        QCOMPARE(before, 0);
        act(h.controller, [](const QString&) { return failure("same"); });
        act(h.controller, [](const QString&) { return failure("same"); });
        // Progress set in between is not an error, so the repeated text counts as new.
        QCOMPARE(h.controller.errorLog().entries().size(), 2);
        // Tool errors are masked like git errors and go to the front of the log, newest first.
        h.controller.reportToolError("tool https://a:b@c/d");
        QCOMPARE(h.controller.errorLog().entries().first().message,
                 QStringLiteral("tool https://***@c/d"));
        // Six more reports push the log past its cap of five entries. The newest, 5, is first, and
        // all five count as unread.
        for (int i = 0; i < 6; ++i)
            h.controller.reportToolError(QString::number(i));
        QCOMPARE(h.controller.errorLog().entries().size(), 5);
        QCOMPARE(h.controller.errorLog().entries().first().message, QStringLiteral("5"));
        QCOMPARE(h.controller.errorLog().unread(), 5);
        // Marking errors read resets the unread count but keeps the entries.
        h.controller.markErrorsRead();
        QCOMPARE(h.controller.errorLog().unread(), 0);
        QCOMPARE(h.controller.errorLog().entries().size(), 5);
    }

    // commitDraft refuses to start a commit in each of these cases: nothing staged, a blank
    // message, unresolved conflicts even with another file staged, or a revert still in progress.
    void commitRefusals() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        Harness h;
        QVERIFY(open(h.controller, repo.path()));
        QVERIFY(!h.controller.commitDraft("message")); // nothing staged
        repo.write("a.txt", "changed\n");
        repo.git({"add", "a.txt"});
        // Reopened so the snapshot sees the staged change; after that only the blank message
        // blocks the commit.
        QVERIFY(open(h.controller, repo.path()));
        QVERIFY(!h.controller.commitDraft("   ")); // empty

        RepoFixture conflicted;
        conflicted.makeConflict();
        conflicted.write("other.txt", "x");
        conflicted.git({"add", "other.txt"});
        QVERIFY(open(h.controller, conflicted.path()));
        QVERIFY(h.controller.snapshot()->hasConflicts());
        QVERIFY(!h.controller.commitDraft("message"));

        RepoFixture reverting;
        reverting.commitFile("f.txt", "1\n", "one");
        // Reverting the middle commit conflicts with the third, which changed the same line.
        // Resolving and staging the file still leaves the revert in progress.
        const QString two = reverting.commitFile("f.txt", "2\n", "two");
        reverting.commitFile("f.txt", "3\n", "three");
        reverting.git({"revert", "--no-edit", two}); // conflicts, leaves REVERT_HEAD
        reverting.write("f.txt", "resolved\n");
        reverting.git({"add", "f.txt"});
        QVERIFY(open(h.controller, reverting.path()));
        QVERIFY(h.controller.snapshot()->revertInProgress);
        QVERIFY(!h.controller.commitDraft("message"));
        QVERIFY(!h.controller.busy());
    }

    // The commit uses the message as it stood when commit was called, trimmed. Text typed while it
    // runs stays in the box, while a box left unchanged is emptied after success.
    void commitKeepsTextTypedMeanwhile() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.write("a.txt", "b\n");
        repo.git({"add", "a.txt"});
        Harness h;
        QVERIFY(open(h.controller, repo.path()));
        h.controller.commitText().text = "  second  ";
        std::optional<bool> result;
        h.controller.commit([&](bool ok) { result = ok; });
        QVERIFY(h.controller.busy());
        // Changed while the commit is still running.
        h.controller.commitText().text = "second, and more";
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        QVERIFY(*result);
        QCOMPARE(h.controller.commitText().text, QStringLiteral("second, and more"));
        QCOMPARE(h.controller.statusMessage(), QStringLiteral("commitCreated"));
        QCOMPARE(repo.git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("second"));

        repo.write("a.txt", "c\n");
        repo.git({"add", "a.txt"});
        QVERIFY(open(h.controller, repo.path()));
        h.controller.commitText().text = "third";
        result.reset();
        h.controller.commit([&](bool ok) { result = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 30000);
        // Nothing was typed during this commit, so the box is emptied.
        QVERIFY(h.controller.commitText().text.isEmpty());
    }

    // Staging a file with status UU runs no git add. It calls openConflictResolver with that
    // change instead, so busy stays false and the file stays unmerged.
    void stagingAnUnmergedFileOpensTheResolver() {
        RepoFixture repo;
        repo.makeConflict();
        Harness h;
        QVERIFY(open(h.controller, repo.path()));
        std::optional<GitChange> opened;
        h.controller.openConflictResolver = [&](const GitChange& change) { opened = change; };
        const GitChange change = h.controller.snapshot()->changes.first();
        QCOMPARE(change.status, QStringLiteral("UU"));
        h.controller.toggleFileStage(change, true);
        QVERIFY(opened);
        QCOMPARE(opened->path, QStringLiteral("conflict.txt"));
        QVERIFY(!h.controller.busy());
        QCOMPARE(repo.git({"diff", "--name-only", "--diff-filter=U"}).trimmed(),
                 QStringLiteral("conflict.txt"));
    }

    void stagingAndUnstagingOneFile() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.write("a.txt", "b\n");
        Harness h;
        QVERIFY(open(h.controller, repo.path()));
        h.controller.toggleFileStage(h.controller.snapshot()->changes.first(), true);
        // The progress status is set synchronously, as soon as staging starts.
        QCOMPARE(h.controller.statusMessage(), QStringLiteral("Добавляю a.txt в индекс…"));
        QTRY_VERIFY_WITH_TIMEOUT(!h.controller.busy(), 30000);
        QCOMPARE(h.controller.statusMessage(), QStringLiteral("fileStaged"));
        // Status codes have two columns, index then worktree: staged shows M and a space, unstaged
        // a space and M.
        QCOMPARE(h.controller.snapshot()->changes.first().status, QStringLiteral("M "));
        h.controller.toggleFileStage(h.controller.snapshot()->changes.first(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!h.controller.busy(), 30000);
        QCOMPARE(h.controller.statusMessage(), QStringLiteral("fileUnstaged"));
        QCOMPARE(h.controller.snapshot()->changes.first().status, QStringLiteral(" M"));
    }

    void pickingAFolder() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        Harness h;
        // The path text points at a missing folder, so the picker is called with no initial
        // folder.
        h.controller.setPathText(m_settings.filePath("no/such/folder"));
        h.pickers->next = PickResult{}; // cancelled
        h.controller.pickRepository(nullptr);
        QCOMPARE(h.pickers->calls, 1);
        QVERIFY(!h.pickers->lastInitialFolder); // a missing folder is not offered
        QVERIFY(h.controller.statusMessage().isEmpty());

        // A result with no path but an error text reports that text as an error status.
        h.pickers->next = PickResult{std::nullopt, "no dialog"};
        h.controller.pickRepository(nullptr);
        QCOMPARE(h.controller.statusMessage(),
                 QStringLiteral("Не удалось открыть выбор папки: no dialog"));
        QVERIFY(h.controller.statusIsError());

        // A picked path opens that repository and puts it first in the recent list.
        h.pickers->next = PickResult{repo.path(), {}};
        h.controller.pickRepository(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(h.controller.snapshot().has_value(), 30000);
        QCOMPARE(h.controller.recentRepositories().first(), repo.path());
        QVERIFY(!h.controller.statusIsError());

        // The next picker call starts in the opened repository's folder.
        h.pickers->next = PickResult{};
        h.controller.pickRepository(nullptr);
        QCOMPARE(h.pickers->lastInitialFolder.value_or(QString()), repo.path());
    }

    // graphRevisionsForPath collects the deleted-branch revisions recorded for the path, for paths
    // below it and for paths above it. Paths are matched by whole components, so /work/repository
    // is unrelated to /work/repo. The revision a, stored twice through x and x2, appears once, and
    // results keep the order in which they were added.
    void graphRevisionsOfRelatedPaths() {
        Harness h;
        const QString a(40, QChar(u'a'));
        const QString b(40, QChar(u'b'));
        const QString c(40, QChar(u'c'));
        h.controller.addDeletedBranch({"/work/repo", "x", a, "t"});
        h.controller.addDeletedBranch({"/work/repo/sub", "y", b, "t"});
        h.controller.addDeletedBranch({"/work/repository", "z", c, "t"});
        h.controller.addDeletedBranch({"/work/repo", "x2", a, "t"});
        QCOMPARE(h.controller.graphRevisionsForPath("/work/repo"), QStringList({a, b}));
        QCOMPARE(h.controller.graphRevisionsForPath("/work/repo/sub/deeper"), QStringList({a, b}));
        QCOMPARE(h.controller.graphRevisionsForPath("/work"), QStringList({a, b, c}));
    }

    void savesHappenInCallOrder() {
        Harness h;
        // A true theme preference is stored as dark.
        h.controller.setThemePreference(true);
        h.controller.setLanguagePreference(QStringLiteral("uk"));
        // Two saves are queued back to back. Waiting only for the second still finds all three
        // preferences on disk, so the saves run in call order.
        QFuture<QString> last = h.controller.saveSettings();
        h.controller.setTilingMode(true);
        last = h.controller.saveSettings();
        last.waitForFinished();
        const QJsonObject saved = settingsOnDisk();
        QCOMPARE(saved.value("themePreference").toString(), QStringLiteral("dark"));
        QCOMPARE(saved.value("languagePreference").toString(), QStringLiteral("uk"));
        QCOMPARE(saved.value("tilingMode").toBool(), true);
        // localeCode follows the language preference at once.
        QCOMPARE(h.controller.localeCode(), QStringLiteral("uk"));
    }

    void removingARecentEntry() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        Harness h;
        QVERIFY(open(h.controller, repo.path()));
        // The trailing slash still matches the stored entry.
        h.controller.removeRecentRepository(repo.path() + "/");
        QVERIFY(h.controller.recentRepositories().isEmpty());
        h.controller.saveSettings().waitForFinished();
        QVERIFY(settingsOnDisk().value("recentRepositories").toArray().isEmpty());
    }

    // The Harness is destroyed while the open is still running. Its completion callback must not
    // run afterwards, even after 1.5 seconds of event processing.
    void continuationsOfADestroyedControllerDoNotRun() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        bool ran = false;
        {
            Harness h;
            h.controller.openRepository(repo.path(), true, [&] { ran = true; });
        }
        QTest::qWait(1500);
        QVERIFY(!ran);
    }

    // A long history without a commit-graph file is offered one; a "no" is kept per repository,
    // and after writing it the offer is gone.
    void commitGraphOffer() {
        // The fast-import stream makes exactly commitGraphWorthFrom commits on main, each with a
        // two-byte message and a timestamp one second after the last.
        const int commits = AppController::commitGraphWorthFrom;
        RepoFixture large;
        QByteArray stream;
        for (int i = 0; i < commits; ++i)
            stream += "commit refs/heads/main\ncommitter A <a@example.com> " +
                      QByteArray::number(1700000000 + i) + " +0000\ndata 2\nc\n\n";
        large.gitBytes({"fast-import", "--quiet"}, stream);
        QCOMPARE(large.lastExitCode(), 0);
        RepoFixture small;
        small.commitFile("a.txt", "a\n", "first");
        RepoFixture switchedOff;
        switchedOff.gitBytes({"fast-import", "--quiet"}, stream);
        switchedOff.git({"config", "core.commitGraph", "false"});

        GitService git;
        // True at exactly that count and false at one more, so the count is a minimum the history
        // must reach. A small repository, or one with core.commitGraph set to false, is never
        // worth it.
        QVERIFY(git.commitGraphWorthWriting(large.path(), commits));
        QVERIFY(!git.commitGraphWorthWriting(large.path(), commits + 1));
        QVERIFY(!git.commitGraphWorthWriting(small.path(), 2));
        QVERIFY(!git.commitGraphWorthWriting(switchedOff.path(), commits));

        Harness h;
        // The offer appears asynchronously for the large repository, goes away when the small one
        // is opened and comes back on reopening.
        QVERIFY(open(h.controller, large.path()));
        QTRY_VERIFY(h.controller.commitGraphOffered());
        QVERIFY(open(h.controller, small.path()));
        QVERIFY(!h.controller.commitGraphOffered());
        QVERIFY(open(h.controller, large.path()));
        QTRY_VERIFY(h.controller.commitGraphOffered());
        // A refresh of the same repository keeps it on screen.
        bool refreshed = false;
        h.controller.refresh([&] { refreshed = true; });
        QTRY_VERIFY(refreshed);
        QVERIFY(h.controller.commitGraphOffered());

        // Refused: kept in the settings, and not offered again here, even by a new run.
        h.controller.declineCommitGraph();
        QVERIFY(!h.controller.commitGraphOffered());
        QTRY_VERIFY(settingsOnDisk().value("commitGraphDeclined").toArray().contains(large.path()));
        Harness later;
        later.controller.restoreSettings();
        QVERIFY(open(later.controller, large.path()));
        QTest::qWait(300);
        QVERIFY(!later.controller.commitGraphOffered());

        // Written: git now has the file, and the next check finds nothing to offer.
        RepoFixture other;
        // A repository with the same history but not declined is offered again.
        other.gitBytes({"fast-import", "--quiet"}, stream);
        QVERIFY(open(later.controller, other.path()));
        QTRY_VERIFY(later.controller.commitGraphOffered());
        // Writing clears the offer at once and runs as a busy operation. When it finishes, git
        // finds the commit-graph file and the check reports nothing left to offer.
        later.controller.writeCommitGraph();
        QVERIFY(!later.controller.commitGraphOffered());
        QTRY_VERIFY_WITH_TIMEOUT(!later.controller.busy(), 30000);
        QCOMPARE(later.controller.statusMessage(), QStringLiteral("commitGraphWritten"));
        QVERIFY(QFile::exists(other.filePath(".git/objects/info/commit-graph")));
        QVERIFY(!git.commitGraphWorthWriting(other.path(), commits));
    }
};

// No widgets are created here; picker calls receive nullptr as their parent.
QTEST_GUILESS_MAIN(ControllerTest)
#include "tst_controller.moc"
