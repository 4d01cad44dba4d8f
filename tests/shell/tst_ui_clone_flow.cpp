// The whole road from the sidebar: find a project on a local server that answers like GitHub and
// GitLab, pick it, clone it over HTTP with a login asked for on the way, and see the repository
// open; and a running clone stopped from the welcome screen. The screens are built on their own,
// as the main window builds them, so that nothing of the start-up stands in between.

#include "FakeHttpServer.h"
#include "git/GitService.h"
#include "setup/clone/CloneDialog.h"
#include "setup/clone/ProjectResults.h"
#include "setup/clone/ProjectSearchDialog.h"
#include "shell/flows/CommandTable.h"
#include "shell/flows/CredentialDialog.h"
#include "shell/screens/Sidebar.h"
#include "shell/screens/Welcome.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/widgets/Pickers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace corvant;
using fake::HttpRequest;
using fake::HttpResponse;

namespace {

// Answers the folder picker from a script.
class ScriptedPickers : public Pickers {
public:
    PickResult next;
    void chooseFolder(QWidget*, const QString&, const std::optional<QString>&,
                      std::function<void(PickResult)> done) override {
        done(next);
    }
    void openFile(QWidget*, const QList<FileTypeGroup>&,
                  std::function<void(PickResult)> done) override {
        done(next);
    }
};

template <typename T>
T* waitForDialog(const QString& name) {
    T* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<T*>(top);
                if (dialog && dialog->objectName() == name && dialog->isVisible()) {
                    found = dialog;
                    return true;
                }
            }
            return false;
        },
        20000);
    return found;
}

void type(QWidget* widget, const QString& text) {
    QTest::keyClicks(widget, text);
}

// The sidebar and the welcome screen over a controller, kept current as the main window keeps
// them, with the commands and the password prompt bound as it binds them.
struct Screens {
    ScriptedPickers* pickers = new ScriptedPickers;
    AppController controller{std::make_shared<GitService>(), std::unique_ptr<Pickers>(pickers)};
    QWidget window;
    ShellCommands commands;
    Sidebar* sidebar = nullptr;
    Welcome* welcome = nullptr;

    Screens() {
        commands = flows::bindCommands(controller, &window);
        flows::bindCredentialPrompt(controller, &window);
        auto* row = new QHBoxLayout(&window);
        sidebar = new Sidebar(controller, commands);
        welcome = new Welcome(controller, commands);
        row->addWidget(sidebar);
        row->addWidget(welcome, 1);
        QObject::connect(&controller, &AppController::stateChanged, &window, [this] {
            sidebar->render();
            welcome->render();
        });
        sidebar->render();
        window.resize(1100, 760);
        window.show();
    }
};

} // namespace

class CloneFlowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_place;
    fake::HttpServer* m_server = nullptr;
    fake::HttpServer::Handler m_hosting;
    QByteArray m_login; // the Authorization the git paths want; empty: none
    int m_gitDelayMs = 0;

private slots:
    void initTestCase() {
        test::isolateUiEnvironment();
        QVERIFY(m_place.isValid());
        test::RepoFixture source;
        source.commitFile(QStringLiteral("README.md"), "# Engine\n", QStringLiteral("first"));
        QProcess bare;
        bare.start(QStringLiteral("git"),
                   {QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--bare"),
                    source.path(), m_place.filePath(QStringLiteral("git/engine.git"))});
        QVERIFY(bare.waitForFinished(30000) && bare.exitCode() == 0);

        m_server = new fake::HttpServer({}, this);
        QVERIFY(m_server->listen());
        const QString cloneUrl = m_server->baseUrl() + QStringLiteral("/engine.git");
        m_hosting = fake::hostingHandler(
            {{"acme", "engine", "A game engine", {"game", "engine"}, 1200, "C++", cloneUrl, 1}},
            {{"lab", "engine", "Mirror", {"game-engine"}, 80, {}, {}, 1}});
        serveHostingAndGit();
        // The controller's search service asks this server instead of the public services.
        qputenv("CORVANT_GITHUB_API", m_server->baseUrl().toUtf8());
        qputenv("CORVANT_GITLAB_API", m_server->baseUrl().toUtf8());
    }

    // ---- The whole road ----------------------------------------------------------------------

    void searchPickCloneAndOpen() {
        m_login = "Basic " + QByteArray("alice:s3cret").toBase64();
        QTemporaryDir parent;
        Screens screens;
        AppController* controller = &screens.controller;
        screens.pickers->next = {parent.path(), {}};

        // From the sidebar's project search.
        auto* tile = test::shown<QToolButton>(screens.window, QStringLiteral("nav:projectSearch"));
        QVERIFY(tile && tile->isEnabled());
        tile->click();
        auto* search = waitForDialog<ProjectSearchDialog>(QStringLiteral("project-search-dialog"));
        QVERIFY(search);
        QApplication::setActiveWindow(search);
        QVERIFY(QTest::qWaitForWindowActive(search));
        type(search->queryField(), QStringLiteral("Engine"));
        QSignalSpy finished(search, &ProjectSearchDialog::searchFinished);
        QTest::keyClick(search->queryField(), Qt::Key_Return);
        QVERIFY(finished.wait(20000) || !finished.isEmpty());
        QCOMPARE(search->model().project(0).fullName, QStringLiteral("acme/engine"));
        QVERIFY(search->choose(0));

        // The clone dialog comes with the address; the folder comes from the picker.
        auto* clone = waitForDialog<CloneDialog>(QStringLiteral("clone-dialog"));
        QVERIFY(clone);
        QCOMPARE(clone->urlField()->text(), m_server->baseUrl() + QStringLiteral("/engine.git"));
        clone->findChild<QToolButton*>(QStringLiteral("clone-choose-folder"))->click();
        QCOMPARE(clone->folderField()->text(), parent.path());
        clone->findChild<QPushButton*>(QStringLiteral("clone-submit"))->click();
        QVERIFY(controller->busy());
        QCOMPARE(controller->statusMessage(), QStringLiteral("cloningRepository"));

        // The server wants a login: git asks for it through the program.
        QStringList asked;
        for (const QString& answer : {QStringLiteral("alice"), QStringLiteral("s3cret")}) {
            auto* prompt = waitForDialog<QDialog>(QStringLiteral("credential-dialog"));
            QVERIFY2(prompt, "git asked for no login");
            auto* field = prompt->findChild<QLineEdit*>(QStringLiteral("credential-answer"));
            asked << prompt->findChild<QLabel*>(QStringLiteral("credential-prompt"))->text();
            field->setText(answer);
            QTest::keyClick(field, Qt::Key_Return);
            QVERIFY(QTest::qWaitFor([&] { return !prompt->isVisible(); }, 5000));
        }
        QVERIFY2(asked.value(0).startsWith(u"Username"), qPrintable(asked.join(u'|')));
        QVERIFY2(asked.value(1).startsWith(u"Password"), qPrintable(asked.join(u'|')));

        QVERIFY(test::waitIdle(*controller));
        QCOMPARE(controller->statusMessage(), QStringLiteral("repositoryCloned"));
        QVERIFY(!controller->statusIsError());
        const QString target = QDir(parent.path()).filePath(QStringLiteral("engine"));
        QVERIFY(controller->snapshot());
        QCOMPARE(QFileInfo(controller->snapshot()->path).canonicalFilePath(),
                 QFileInfo(target).canonicalFilePath());
        QCOMPARE(controller->recentRepositories().value(0), controller->snapshot()->path);
        QVERIFY(QFileInfo::exists(QDir(target).filePath(QStringLiteral("README.md"))));
        // The settings remember it as the last repository.
        const QString settings = QDir(qEnvironmentVariable("CORVANT_SETTINGS_DIR"))
                                     .filePath(QStringLiteral("settings.json"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                QFile file(settings);
                return file.open(QIODevice::ReadOnly) &&
                       QJsonDocument::fromJson(file.readAll())["lastPath"].toString() ==
                           controller->snapshot()->path;
            },
            10000));
        // Nothing of the login stays in the clone's configuration.
        QFile config(QDir(target).filePath(QStringLiteral(".git/config")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(!config.readAll().contains("s3cret"));
        m_login.clear();
    }

    // The clone dialog finds its own address: the project search opened from it fills the
    // field and leaves it open; cancelling then changes nothing.
    void theCloneDialogFindsItsAddress() {
        Screens screens;
        auto* tile = test::shown<QToolButton>(screens.window, QStringLiteral("nav:clone"));
        QVERIFY(tile && tile->isEnabled());
        tile->click();
        auto* clone = waitForDialog<CloneDialog>(QStringLiteral("clone-dialog"));
        QVERIFY(clone);
        auto* find = test::shown<QPushButton>(*clone, QStringLiteral("clone-search-projects"));
        QVERIFY(find);
        find->click();
        auto* search = waitForDialog<ProjectSearchDialog>(QStringLiteral("project-search-dialog"));
        QVERIFY(search);
        search->queryField()->setText(QStringLiteral("engine"));
        QSignalSpy finished(search, &ProjectSearchDialog::searchFinished);
        search->search();
        QVERIFY(finished.wait(20000) || !finished.isEmpty());
        QVERIFY(search->choose(0));
        QCOMPARE(clone->urlField()->text(), m_server->baseUrl() + QStringLiteral("/engine.git"));
        QVERIFY(clone->isVisible());
        const QString status = screens.controller.statusMessage();
        clone->reject();
        QVERIFY(!screens.controller.busy());
        QCOMPARE(screens.controller.statusMessage(), status);
        QVERIFY(!screens.controller.snapshot());
    }

    // A folder that already holds the target: git's message, as an error, and nothing opens.
    void aCloneIntoAnOccupiedFolderFails() {
        QTemporaryDir parent;
        QDir(parent.path()).mkpath(QStringLiteral("engine/keep"));
        Screens screens;
        QVERIFY(screens.controller.cloneRepository(
            m_server->baseUrl() + QStringLiteral("/engine.git"), parent.path()));
        QVERIFY(test::waitIdle(screens.controller));
        QVERIFY(screens.controller.statusIsError());
        QVERIFY2(screens.controller.statusMessage().contains(u"already exists"),
                 qPrintable(screens.controller.statusMessage()));
        QVERIFY(!screens.controller.snapshot());
        QVERIFY(QFileInfo::exists(QDir(parent.path()).filePath(QStringLiteral("engine/keep"))));
        // The welcome screen shows it.
        auto* status = test::shown<QLabel>(screens.window, QStringLiteral("welcome-status"));
        QVERIFY(status && status->text().contains(u"already exists"));
    }

    // A slow server: the welcome screen shows the running clone's Cancel, which stops it and
    // leaves nothing behind.
    void aRunningCloneCanBeCancelled() {
        m_gitDelayMs = 1500;
        QTemporaryDir parent;
        Screens screens;
        AppController* controller = &screens.controller;
        QVERIFY(controller->cloneRepository(m_server->baseUrl() + QStringLiteral("/engine.git"),
                                            parent.path()));
        QVERIFY(QTest::qWaitFor([&] { return controller->canCancel(); }, 20000));
        QPushButton* cancel = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] {
                cancel = test::shown<QPushButton>(screens.window, QStringLiteral("welcome-cancel"));
                return cancel && !cancel->isHidden();
            },
            5000));
        cancel->click();
        QVERIFY(test::waitIdle(*controller));
        m_gitDelayMs = 0;
        QVERIFY(!controller->snapshot());
        QVERIFY2(!controller->statusIsError(), qPrintable(controller->statusMessage()));
        QCOMPARE(controller->statusMessage(), GitService::cancelledMessage());
        QVERIFY(!QFileInfo::exists(QDir(parent.path()).filePath(QStringLiteral("engine"))));
    }

private:
    // The search APIs, and git's smart HTTP for engine.git behind an optional login.
    void serveHostingAndGit() {
        m_server->setHandler([this](const HttpRequest& request) {
            if (!request.path.startsWith(u"/engine.git/"))
                return m_hosting(request);
            if (!m_login.isEmpty() && request.headers.value("authorization") != m_login) {
                HttpResponse refused;
                refused.status = 401;
                refused.headers << std::pair{QByteArray("WWW-Authenticate"),
                                             QByteArray("Basic realm=\"test\"")};
                return refused;
            }
            HttpResponse answer =
                fake::gitBackend(request, m_place.filePath(QStringLiteral("git")));
            answer.delayMs = m_gitDelayMs;
            return answer;
        });
    }
};

QTEST_MAIN(CloneFlowTest)
#include "tst_ui_clone_flow.moc"
