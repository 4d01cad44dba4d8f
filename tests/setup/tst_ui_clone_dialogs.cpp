// The clone dialog and the project search dialog against a local server that answers like
// GitHub and GitLab: what they ask for, what they show, and what they close with.

#include "FakeHttpServer.h"
#include "git/GitService.h"
#include "setup/clone/CloneDialog.h"
#include "setup/clone/ProjectResults.h"
#include "setup/clone/ProjectSearchDialog.h"
#include "setup/hosting/HostingSearchService.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/Pickers.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace corvant;
using fake::HttpRequest;
using fake::HttpResponse;
using fake::Project;

namespace {

// Answers the folder picker from a script.
class ScriptedPickers : public Pickers {
public:
    // The result handed to the next picker call; tests set it before each click.
    PickResult next;
    // Counts only chooseFolder calls, so a test can prove the folder picker was not opened.
    int calls = 0;
    void chooseFolder(QWidget*, const QString&, const std::optional<QString>&,
                      std::function<void(PickResult)> done) override {
        ++calls;
        // The callback runs at once, inside the call, so the dialog's reaction is finished when
        // the click returns.
        done(next);
    }
    void openFile(QWidget*, const QList<FileTypeGroup>&,
                  std::function<void(PickResult)> done) override {
        done(next);
    }
};

// Polls the top-level widgets for up to 20 seconds until one of type T with this object name is
// visible; returns nullptr if none shows in time.
template <typename T>
T* waitForDialog(const QString& name) {
    T* found = nullptr;
    QTest::qWaitFor(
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

// Sends real key events for each character, so the field receives typing as a user would enter it,
// not a setText.
void type(QWidget* widget, const QString& text) {
    QTest::keyClicks(widget, text);
}

} // namespace

class CloneDialogsTest : public QObject {
    Q_OBJECT

private:
    // Holds the cache files of every service, and is also the folder given as a clone target.
    QTemporaryDir m_place;
    fake::HttpServer* m_server = nullptr;
    fake::HttpServer::Handler m_hosting;

    // Numbers the cache files cache-1.json, cache-2.json, …, so each test starts with an empty
    // cache and no results carried over from an earlier one.
    int m_caches = 0;

    // A search service asking the local server, with a cache of its own.
    std::unique_ptr<HostingSearchService> service() {
        HostingSearchOptions options;
        // Both providers are pointed at the same local server, whose handler answers for both.
        options.endpoints.github = QUrl(m_server->baseUrl());
        options.endpoints.gitlab = QUrl(m_server->baseUrl());
        options.endpoints.githubOverridden = true;
        options.endpoints.gitlabOverridden = true;
        options.cacheFile = m_place.filePath(QStringLiteral("cache-%1.json").arg(++m_caches));
        return std::make_unique<HostingSearchService>(options);
    }

    // Shows the dialog as the active window, as a user has it.
    static bool showActive(QWidget& dialog) {
        // The dialog has to be the active window for the focus checks that follow to hold.
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        return QTest::qWaitForWindowActive(&dialog);
    }

    QLabel* errorLine(const QWidget& dialog, const QString& provider) {
        return test::shown<QLabel>(dialog, QStringLiteral("project-search-error-") + provider);
    }

    bool searchIn(ProjectSearchDialog& dialog) {
        QSignalSpy finished(&dialog, &ProjectSearchDialog::searchFinished);
        dialog.search();
        // The signal may already have been emitted inside search(), for example for cached
        // results; wait() then times out, so an already filled spy also counts.
        return finished.wait(20000) || !finished.isEmpty();
    }

private slots:
    void initTestCase() {
        test::isolateUiEnvironment();
        QVERIFY(m_place.isValid());
        // Created with an empty handler; the hosting handler is built next, once the base URL for
        // the clone address is known.
        m_server = new fake::HttpServer({}, this);
        QVERIFY(m_server->listen());
        const QString cloneUrl = m_server->baseUrl() + QStringLiteral("/engine.git");
        // Two GitHub projects (1200 and 30 stars, only the first with a clone URL) and one GitLab
        // project with 80 stars; sorted by stars that gives acme/engine, lab/engine,
        // acme/engine-tools.
        m_hosting =
            fake::hostingHandler({{"acme",
                                   "engine",
                                   "A game engine",
                                   {"game", "engine", "3d"},
                                   1200,
                                   "C++",
                                   cloneUrl,
                                   1},
                                  {"acme", "engine-tools", "Tools", {}, 30, "Python", {}, 2}},
                                 {{"lab", "engine", "Mirror", {"game-engine"}, 80, {}, {}, 1}});
        m_server->setHandler(m_hosting);
    }

    // ---- Clone dialog ------------------------------------------------------------------------

    void cloneDialogAsksForWhatIsMissing() {
        ScriptedPickers pickers;
        // The folder starts as whitespace only, which the dialog treats as no folder.
        CloneDialog dialog(pickers, QStringLiteral("  "));
        QVERIFY(showActive(dialog));
        // Both fields empty: both say so at once, and the dialog stays.
        dialog.findChild<QPushButton*>(QStringLiteral("clone-submit"))->click();
        QCOMPARE(dialog.urlError(), QStringLiteral("enterTheRepositoryHTTPSOrSSHURL"));
        QCOMPARE(dialog.folderError(), QStringLiteral("chooseAFolderToCloneTheProjectInto"));
        QVERIFY(dialog.isVisible());
        // The address alone: only the folder is missing.
        dialog.urlField()->setText(QStringLiteral(" https://example.com/team/app.git/ "));
        dialog.urlField()->setFocus();
        QTest::keyClick(dialog.urlField(), Qt::Key_Return);
        QCOMPARE(dialog.urlError(), QString());
        QCOMPARE(dialog.folderError(), QStringLiteral("chooseAFolderToCloneTheProjectInto"));
        // No request exists while the folder is missing.
        QVERIFY(!dialog.request());
        // The focus goes to the folder button, and the Enter that submitted does not press it.
        auto* choose = dialog.findChild<QToolButton*>(QStringLiteral("clone-choose-folder"));
        QTRY_COMPARE(QApplication::focusWidget(), choose);
        // Still zero: the Return that submitted did not reach the folder button.
        QCOMPARE(pickers.calls, 0);

        // A failing picker says why in the folder field; a chosen folder replaces the error; a
        // cancelled picker keeps what was chosen before.
        QVERIFY(!choose->accessibleName().isEmpty());
        // No path and a message is a failed pick, a path is a chosen folder, and no path with no
        // message is a cancel.
        pickers.next = {std::nullopt, QStringLiteral("no portal")};
        choose->click();
        QCOMPARE(dialog.folderError(), QStringLiteral("Не удалось выбрать папку: no portal"));
        pickers.next = {m_place.path(), {}};
        choose->click();
        QCOMPARE(dialog.folderField()->text(), m_place.path());
        QCOMPARE(dialog.folderError(), QString());
        pickers.next = {std::nullopt, {}};
        choose->click();
        QCOMPARE(dialog.folderField()->text(), m_place.path());
        // The folder the clone will get is the engine's own answer.
        QCOMPARE(dialog.targetPath(),
                 GitService::cloneTargetPath(QStringLiteral("https://example.com/team/app.git/"),
                                             m_place.path()));
        auto* target = test::shown<QLabel>(dialog, QStringLiteral("clone-target"));
        // The tooltip carries the full target, which ends in the repository name taken from the
        // address.
        QVERIFY(target && target->toolTip().contains(QStringLiteral("app")));

        std::optional<CloneRequest> sent;
        dialog.onClone = [&](const CloneRequest& request) { sent = request; };
        // A complete form closes the dialog and hands the trimmed address and the folder to
        // onClone.
        dialog.submit();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(sent, (std::optional<CloneRequest>(CloneRequest{
                           QStringLiteral("https://example.com/team/app.git/"), m_place.path()})));
    }

    // ---- Project search dialog ---------------------------------------------------------------

    void withoutAServiceNothingIsSearched() {
        // Earlier tests may have left another handler; the request log is cleared so the empty
        // check below counts only this test.
        m_server->setHandler(m_hosting);
        m_server->clearRequests();
        auto search = service();
        ProjectSearchDialog dialog(*search);
        QVERIFY(showActive(dialog));
        QCOMPARE(QApplication::focusWidget(), dialog.queryField());
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("project-search-button"));
        QVERIFY(button->isEnabled());
        QVERIFY(!test::shown<QLabel>(dialog, QStringLiteral("project-search-no-provider")));
        // Both providers start selected (the button is enabled), so one click on each deselects
        // both.
        dialog.findChild<QPushButton*>(QStringLiteral("project-search-github"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("project-search-gitlab"))->click();
        QVERIFY(dialog.selectedProviders().isEmpty());
        QVERIFY(!button->isEnabled());
        QVERIFY(test::shown<QLabel>(dialog, QStringLiteral("project-search-no-provider")));
        type(dialog.queryField(), QStringLiteral("engine"));
        QTest::keyClick(dialog.queryField(), Qt::Key_Return);
        // Gives a queued search time to start before checking that nothing was sent.
        QTest::qWait(50);
        QVERIFY(!dialog.searching());
        QVERIFY(m_server->requests().isEmpty());
        QVERIFY(dialog.isVisible());
    }

    // The keyboard alone: type, Enter searches, Down goes to the results, Enter picks one.
    void searchAndPickWithTheKeyboard() {
        m_server->setHandler(m_hosting);
        auto search = service();
        ProjectSearchDialog dialog(*search);
        QVERIFY(showActive(dialog));
        auto* empty = test::shown<QLabel>(dialog, QStringLiteral("project-search-empty"));
        QVERIFY(empty);
        QCOMPARE(empty->text(), localize(QStringLiteral("enterAKeywordAndSelectSearch")));
        type(dialog.queryField(), QStringLiteral("engine"));
        QSignalSpy finished(&dialog, &ProjectSearchDialog::searchFinished);
        QTest::keyClick(dialog.queryField(), Qt::Key_Return);
        // Either the search is still running or it already finished during the key press.
        QVERIFY(dialog.searching() || !finished.isEmpty());
        QVERIFY(finished.wait(20000) || !finished.isEmpty());
        // Most stars first; every card says what it is to a screen reader.
        QCOMPARE(dialog.model().rowCount(), 3);
        QCOMPARE(dialog.model().project(0).fullName, QStringLiteral("acme/engine"));
        QCOMPARE(dialog.model().project(1).provider, HostingProvider::GitLab);
        const QString spoken = dialog.model().index(0).data(Qt::AccessibleTextRole).toString();
        QVERIFY2(spoken.contains(u"acme/engine") && spoken.contains(u"GitHub") &&
                     spoken.contains(u"1200") && spoken.contains(u"A game engine"),
                 qPrintable(spoken));
        // The cache file is new, so these results came from the network.
        QVERIFY(!test::shown<QWidget>(dialog, QStringLiteral("project-search-cached")));

        std::optional<QString> chosen;
        dialog.onChosen = [&](const QString& url) { chosen = url; };
        // Down in the query field moves focus into the result list.
        QTest::keyClick(dialog.queryField(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), dialog.resultList());
        QTest::keyClick(dialog.resultList(), Qt::Key_Down);
        QCOMPARE(dialog.resultList()->currentIndex().row(), 1);
        QTest::keyClick(dialog.resultList(), Qt::Key_Up);
        // Up went back to row 0, so Return picks acme/engine, whose clone URL is the server's
        // /engine.git.
        QTest::keyClick(dialog.resultList(), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(chosen, m_server->baseUrl() + QStringLiteral("/engine.git"));
    }

    // Cached, failed and remaining results as the rules say.
    void cachedAndFailedServicesAreShown() {
        m_server->setHandler(m_hosting);
        auto search = service();
        ProjectSearchDialog dialog(*search);
        QVERIFY(showActive(dialog));
        dialog.queryField()->setText(QStringLiteral("engine"));
        // GitHub alone first; then both: GitHub from the cache, GitLab from the network.
        dialog.setProviderSelected(HostingProvider::GitLab, false);
        QVERIFY(searchIn(dialog));
        QVERIFY(test::shown<QWidget>(dialog, QStringLiteral("project-search-cached")) == nullptr);
        dialog.setProviderSelected(HostingProvider::GitLab, true);
        QVERIFY(searchIn(dialog));
        QVERIFY(!test::shown<QWidget>(dialog, QStringLiteral("project-search-cached")));
        // With GitLab deselected, only GitHub's cached results remain and the cached mark appears
        // without a new search.
        dialog.setProviderSelected(HostingProvider::GitLab, false);
        QVERIFY(test::shown<QWidget>(dialog, QStringLiteral("project-search-cached")));
        dialog.setProviderSelected(HostingProvider::GitLab, true);

        // GitHub fails: its line names it once, and GitLab's cards stay.
        m_server->setHandler([this](const HttpRequest& request) {
            if (request.path.endsWith(u"/search/repositories"))
                return HttpResponse::json("{\"message\":\"Validation Failed\"}", 422);
            return m_hosting(request);
        });
        dialog.queryField()->setText(QStringLiteral("lab engine"));
        QVERIFY(searchIn(dialog));
        QLabel* github = errorLine(dialog, QStringLiteral("github"));
        QVERIFY(github);
        // The error line puts the provider's name before the message the server sent.
        QCOMPARE(github->text(), QStringLiteral("GitHub: Validation Failed"));
        QVERIFY(!errorLine(dialog, QStringLiteral("gitlab")));
        for (const HostedProject& project : dialog.model().projects())
            QCOMPARE(project.provider, HostingProvider::GitLab);

        // Every service fails after a search that found something: the cards stay with the
        // lines, each in the interface language.
        m_server->setHandler([](const HttpRequest&) {
            HttpResponse busy;
            busy.status = 429;
            return busy;
        });
        const QList<HostedProject> before = dialog.model().projects();
        QVERIFY(!before.isEmpty());
        dialog.queryField()->setText(QStringLiteral("engine mirror"));
        QVERIFY(searchIn(dialog));
        // A search where every service fails keeps the cards from the previous one.
        QCOMPARE(dialog.model().projects(), before);
        QVERIFY(test::shown<QListView>(dialog, QStringLiteral("project-search-results")));
        QCOMPARE(errorLine(dialog, QStringLiteral("gitlab"))->text(),
                 QStringLiteral("GitLab: ") +
                     localize(QStringLiteral("theServiceRateLimitedTheSearchTryAgain")));
        QVERIFY(errorLine(dialog, QStringLiteral("github")));
    }

    // A first search where every service fails says it could not load; one that finds nothing
    // says so.
    void emptyResultsSayWhy() {
        // A fresh service with an empty cache, so the first search cannot show cached results.
        auto search = service();
        ProjectSearchDialog dialog(*search);
        QVERIFY(showActive(dialog));
        // Every request fails with 503 and the message "Down".
        m_server->setHandler(
            [](const HttpRequest&) { return HttpResponse::json("{\"message\":\"Down\"}", 503); });
        dialog.queryField()->setText(QStringLiteral("engine"));
        QVERIFY(searchIn(dialog));
        auto* empty = test::shown<QLabel>(dialog, QStringLiteral("project-search-empty"));
        QVERIFY(empty);
        // A first search with no results at all because everything failed says the results could
        // not load, not that none were found.
        QCOMPARE(empty->text(), localize(QStringLiteral("couldNotLoadResults")));
        QCOMPARE(errorLine(dialog, QStringLiteral("github"))->text(),
                 QStringLiteral("GitHub: Down"));
        m_server->setHandler(m_hosting);
        // A query that matches no project: the services answer, the error lines go, and the empty
        // text says nothing was found.
        dialog.queryField()->setText(QStringLiteral("nothing-like-this"));
        QVERIFY(searchIn(dialog));
        QVERIFY(!errorLine(dialog, QStringLiteral("github")));
        QCOMPARE(test::shown<QLabel>(dialog, QStringLiteral("project-search-empty"))->text(),
                 localize(QStringLiteral("noResultsFound")));
    }
};

// The dialogs need a full QApplication, not the GUI-less variant used by the store test.
QTEST_MAIN(CloneDialogsTest)
#include "tst_ui_clone_dialogs.moc"
