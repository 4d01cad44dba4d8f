// The project search service against a local server that answers like GitHub and GitLab:
// what it asks, what it keeps, how it merges, caches and limits, and every failure it turns into
// a message.

#include "FakeHttpServer.h"
#include "setup/hosting/HostingAnswers.h"
#include "setup/hosting/HostingEndpoints.h"
#include "setup/hosting/HostingQuery.h"
#include "setup/hosting/HostingSearchService.h"
#include "setup/hosting/SearchCache.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace corvant;
using fake::HttpRequest;
using fake::HttpResponse;
using fake::Project;

namespace {

const QList<HostingProvider> both = {HostingProvider::GitHub, HostingProvider::GitLab};

HostedSearchResult searchNow(HostingSearchService& service, const QString& query,
                             const QList<HostingProvider>& providers = both) {
    QFuture<HostedSearchResult> future = service.search(query, providers);
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 20000))
        qFatal("the search never finished");
    service.waitForCacheWrites();
    return future.result();
}

QStringList names(const HostedSearchResult& result) {
    QStringList list;
    for (const HostedProject& project : result.projects)
        list << providerKey(project.provider) + u':' + project.fullName;
    return list;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class HostingSearchTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    fake::HttpServer* m_server = nullptr;
    QDateTime m_now;
    int m_cacheNumber = 0;
    QString m_cacheFile;

    // A service asking the local server for both providers, with a clock of its own and a
    // fresh cache file unless `cacheFile` is given.
    std::unique_ptr<HostingSearchService> service(const QString& cacheFile = {}) {
        HostingSearchOptions options;
        options.endpoints.github = QUrl(m_server->baseUrl() + QStringLiteral("/gh"));
        options.endpoints.gitlab = QUrl(m_server->baseUrl());
        options.endpoints.githubOverridden = true;
        options.endpoints.gitlabOverridden = true;
        if (cacheFile.isEmpty())
            m_cacheFile = m_dir.filePath(
                QStringLiteral("cache%1/project_search_cache.json").arg(++m_cacheNumber));
        options.cacheFile = cacheFile.isEmpty() ? m_cacheFile : cacheFile;
        options.clock = [this] { return m_now; };
        options.openMs = 400;
        options.headMs = 400;
        options.bodyMs = 400;
        return std::make_unique<HostingSearchService>(options);
    }

    QList<HttpRequest> requestsTo(const QString& pathEnd) const {
        QList<HttpRequest> found;
        for (const HttpRequest& request : m_server->requests()) {
            if (request.path.endsWith(pathEnd))
                found << request;
        }
        return found;
    }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        QVERIFY(m_dir.isValid());
        m_server = new fake::HttpServer({}, this);
        QVERIFY(m_server->listen());
    }

    void init() {
        m_now = QDateTime(QDate(2026, 5, 1), QTime(8, 30), Qt::UTC);
        m_server->clearRequests();
        m_server->setHandler({});
    }

    // ---- What is asked and what is kept -----------------------------------------------------

    void asksBothServicesByNameAndTopic() {
        m_server->setHandler(fake::hostingHandler({}, {}));
        auto search = service();
        const HostedSearchResult result = searchNow(*search, QStringLiteral("  Game \t Engine "));
        QVERIFY(result.errors.isEmpty());

        const QList<HttpRequest> github = requestsTo(QStringLiteral("/gh/search/repositories"));
        QCOMPARE(github.size(), 2);
        QList<QList<std::pair<QString, QString>>> githubQueries;
        for (const HttpRequest& request : github)
            githubQueries << request.query;
        const auto tail = QList<std::pair<QString, QString>>{
            {"sort", "stars"}, {"order", "desc"}, {"per_page", "30"}};
        QVERIFY(githubQueries.contains(
            QList<std::pair<QString, QString>>{{"q", "Game Engine in:name is:public"}} + tail));
        QVERIFY(githubQueries.contains(
            QList<std::pair<QString, QString>>{{"q", "topic:game-engine is:public"}} + tail));
        for (const HttpRequest& request : github) {
            QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
            QVERIFY(request.headers.value("user-agent").startsWith("Corvant/"));
            QCOMPARE(request.headers.value("x-github-api-version"), QByteArray("2022-11-28"));
        }

        const QList<HttpRequest> gitlab = requestsTo(QStringLiteral("/api/v4/projects"));
        QCOMPARE(gitlab.size(), 2);
        const auto base = QList<std::pair<QString, QString>>{{"simple", "true"},
                                                             {"per_page", "30"},
                                                             {"order_by", "star_count"},
                                                             {"sort", "desc"},
                                                             {"visibility", "public"}};
        QList<QList<std::pair<QString, QString>>> gitlabQueries;
        for (const HttpRequest& request : gitlab) {
            gitlabQueries << request.query;
            QVERIFY(!request.headers.contains("x-github-api-version"));
        }
        QVERIFY(gitlabQueries.contains(
            base + QList<std::pair<QString, QString>>{{"search", "Game Engine"}}));
        QVERIFY(gitlabQueries.contains(
            base + QList<std::pair<QString, QString>>{{"topic", "game-engine"}}));
    }

    // Only hits that match every word by name, full name or topic; one per provider and id;
    // most stars first.
    void filtersMergesAndOrders() {
        const QList<Project> github = {
            {"godot", "game-engine", "Game engine", {}, 90, "C++", {}, 1},
            {"acme", "game-engine-kit", "", {"tools"}, 10, {}, {}, 2},
            {"acme", "physics", "A game engine's physics", {}, 500, {}, {}, 3}, // description only
            {"acme", "renderer", "", {"game-engine"}, 40, {}, {}, 4},           // topic only
        };
        const QList<Project> gitlab = {
            {"game", "engine-lab", "", {}, 60, {}, {}, 1}, // same id as a GitHub hit
            {"other", "stuff", "", {"gameengine"}, 70, {}, {}, 5},
        };
        m_server->setHandler(fake::hostingHandler(github, gitlab));
        auto search = service();
        const HostedSearchResult result = searchNow(*search, QStringLiteral("game engine"));
        QVERIFY(result.errors.isEmpty());
        // godot/game-engine answers both the name and the topic request, and is listed once.
        QCOMPARE(names(result),
                 (QStringList{"github:godot/game-engine", "gitlab:game/engine-lab",
                              "github:acme/renderer", "github:acme/game-engine-kit"}));
        const HostedProject& top = result.projects.first();
        QCOMPARE(top.id, QStringLiteral("1"));
        QCOMPARE(top.description, QStringLiteral("Game engine"));
        QCOMPARE(top.language, std::optional<QString>(QStringLiteral("C++")));
        QCOMPARE(top.cloneUrl, QStringLiteral("https://github.com/godot/game-engine.git"));
        QCOMPARE(result.projects.at(1).language, std::nullopt);
    }

    void unsafeCloneAddressesAreSkipped_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("kept");
        QTest::newRow("https") << "https://example.com/team/app.git" << true;
        QTest::newRow("same origin as the API") << "%BASE%/team/app.git" << true;
        QTest::newRow("other port of the API host") << "http://127.0.0.1:1/team/app.git" << false;
        QTest::newRow("plain http elsewhere") << "http://example.com/team/app.git" << false;
        QTest::newRow("upper-case scheme") << "HTTPS://example.com/app.git" << false;
        QTest::newRow("transport helper") << "ext::sh -c touch% /tmp/pwned" << false;
        QTest::newRow("helper without spaces") << "ext::sh" << false;
        QTest::newRow("https helper form") << "https::example.com/app.git" << false;
        QTest::newRow("local file") << "file:///etc" << false;
        QTest::newRow("local path") << "/srv/repos/app.git" << false;
        QTest::newRow("ssh") << "ssh://git@example.com/app.git" << false;
        QTest::newRow("scp form") << "git@example.com:team/app.git" << false;
        QTest::newRow("option") << "--upload-pack=touch /tmp/pwned" << false;
        QTest::newRow("option without spaces") << "-uexploit" << false;
        QTest::newRow("user and password") << "https://alice:secret@example.com/app.git" << false;
        QTest::newRow("token as user") << "https://ghp_token@example.com/app.git" << false;
        QTest::newRow("space") << "https://example.com/a b.git" << false;
        QTest::newRow("line break") << "https://example.com/a\n--upload-pack=x" << false;
        QTest::newRow("no host") << "https:///app.git" << false;
        QTest::newRow("blank") << " " << false;
    }
    void unsafeCloneAddressesAreSkipped() {
        QFETCH(QString, url);
        QFETCH(bool, kept);
        url.replace(QStringLiteral("%BASE%"), m_server->baseUrl());
        const QList<Project> projects = {{"team", "app", "", {}, 1, {}, url, 7}};
        m_server->setHandler(fake::hostingHandler(projects, projects));
        auto search = service();
        const HostedSearchResult result = searchNow(*search, QStringLiteral("app"));
        QVERIFY(result.errors.isEmpty());
        QCOMPARE(result.projects.size(), kept ? 2 : 0);
        // With the public services (no override) the API's own origin earns nothing.
        QVERIFY(!acceptableCloneUrl(QString()));
        const bool acceptedPublicly = acceptableCloneUrl(url);
        QCOMPARE(acceptedPublicly, kept && url.startsWith(u"https://"));
    }

    // A hostile answer: items of every wrong type, a huge list, and members of the wrong type.
    void oddAnswersAreReadLeniently() {
        QJsonArray items = {
            QStringLiteral("text"), 5, QJsonValue::Null,
            QJsonObject{{"name", "app"}, {"html_url", "https://x/app"}}, // no clone_url
            QJsonObject{{"name", 7},
                        {"full_name", "team/app"},
                        {"id", "abc"},
                        {"html_url", "https://x/app"},
                        {"clone_url", "https://x/app.git"},
                        {"topics", "app"},
                        {"stargazers_count", "many"},
                        {"language", 3},
                        {"description", QJsonArray{}}}};
        for (int i = 0; i < 500; ++i)
            items.append(QJsonObject{{"id", i},
                                     {"name", "app"},
                                     {"html_url", "https://x/a"},
                                     {"clone_url", "https://x/a.git"}});
        const QByteArray github = QJsonDocument(QJsonObject{{"items", items}}).toJson();
        m_server->setHandler([github](const HttpRequest& request) {
            if (request.path.endsWith(u"/search/repositories"))
                return HttpResponse::json(github);
            return HttpResponse::json("{\"items\": []}"); // GitLab wants an array
        });
        auto search = service();
        const HostedSearchResult result = searchNow(*search, QStringLiteral("app"));
        QVERIFY(result.errors.isEmpty());
        QVERIFY(result.projects.size() <= 100);
        const auto odd = std::find_if(result.projects.cbegin(), result.projects.cend(),
                                      [](const HostedProject& p) { return p.id == u"abc"; });
        QVERIFY(odd != result.projects.cend());
        QCOMPARE(odd->name, QString());
        QCOMPARE(odd->fullName, QStringLiteral("team/app"));
        QCOMPARE(odd->stars, qint64(0));
        QCOMPARE(odd->language, std::nullopt);
        QVERIFY(odd->topics.isEmpty());
        QCOMPARE(odd->description, QString());
    }

    // ---- Failures ----------------------------------------------------------------------------

    void eachFailureIsOneMessage_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hang");
        QTest::addColumn<QString>("message");
        const QString connection = HostingSearchService::connectionFailedMessage();
        QTest::newRow("403 retry-after") << 403 << QByteArray("30") << QByteArray("{}") << false
                                         << "Сервис ограничил поиск. Повторите через 30 сек.";
        QTest::newRow("429 retry-after") << 429 << QByteArray("5") << QByteArray() << false
                                         << "Сервис ограничил поиск. Повторите через 5 сек.";
        QTest::newRow("403 without")
            << 403 << QByteArray() << QByteArray("{\"message\":\"x\"}") << false
            << "Сервис ограничил частоту поиска. Попробуйте позже.";
        QTest::newRow("429 with garbage retry-after")
            << 429 << QByteArray("soon<b>") << QByteArray() << false
            << "Сервис ограничил частоту поиска. Попробуйте позже.";
        QTest::newRow("422 message")
            << 422 << QByteArray() << QByteArray("{\"message\":\"Validation Failed\"}") << false
            << "GitHub: Validation Failed";
        QTest::newRow("500 not json") << 500 << QByteArray() << QByteArray("<html>oops</html>")
                                      << false << "GitHub: HTTP 500";
        QTest::newRow("404 message not text")
            << 404 << QByteArray() << QByteArray("{\"message\":42}") << false << "GitHub: HTTP 404";
        QTest::newRow("long message on many lines")
            << 400 << QByteArray()
            << QByteArray("{\"message\":\"Bad\\n\\tthing\\u0007 ") + QByteArray(400, 'x') + "\"}"
            << false << "GitHub: Bad thing " + QString(199 - 10, u'x') + u'…';
        QTest::newRow("malformed body")
            << 200 << QByteArray() << QByteArray("{\"items\": [") << false << connection;
        QTest::newRow("not UTF-8")
            << 200 << QByteArray() << QByteArray("{\"items\": [], \"x\": \"\xff\"}") << false
            << connection;
        QTest::newRow("time limit") << 200 << QByteArray() << QByteArray() << true << connection;
    }
    void eachFailureIsOneMessage() {
        QFETCH(int, status);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, body);
        QFETCH(bool, hang);
        QFETCH(QString, message);
        const QList<Project> gitlab = {{"team", "app", "", {}, 3, {}, {}, 1}};
        const fake::HttpServer::Handler hosting = fake::hostingHandler({}, gitlab);
        m_server->setHandler([=](const HttpRequest& request) {
            if (!request.path.startsWith(u"/gh/"))
                return hosting(request);
            HttpResponse response;
            response.status = status;
            response.body = body;
            response.hang = hang;
            if (!header.isEmpty())
                response.headers << std::pair{QByteArray("Retry-After"), header};
            return response;
        });
        auto search = service();
        const HostedSearchResult result = searchNow(*search, QStringLiteral("app"));
        QCOMPARE(result.errors.size(), 1);
        QCOMPARE(result.errors.first().provider, HostingProvider::GitHub);
        QCOMPARE(result.errors.first().message, message);
        // The other service's hits stay.
        QCOMPARE(names(result), QStringList{"gitlab:team/app"});
        QVERIFY(result.cachedProviders.isEmpty());
        // A failure is not remembered: the next search asks again.
        m_server->clearRequests();
        searchNow(*search, QStringLiteral("app"));
        QCOMPARE(requestsTo(QStringLiteral("/gh/search/repositories")).size(), 2);
        QCOMPARE(requestsTo(QStringLiteral("/api/v4/projects")).size(), 0);
    }

    void retryAfterAsADate() {
        m_server->setHandler([this](const HttpRequest&) {
            HttpResponse response;
            response.status = 429;
            response.headers << std::pair{
                QByteArray("Retry-After"),
                QLocale::c()
                    .toString(m_now.addSecs(90), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"))
                    .toLatin1()};
            return response;
        });
        auto search = service();
        const HostedSearchResult result =
            searchNow(*search, QStringLiteral("app"), {HostingProvider::GitLab});
        QCOMPARE(result.errorOf(HostingProvider::GitLab),
                 std::optional<QString>("Сервис ограничил поиск. Повторите через 90 сек."));
    }

    void aRefusedConnectionIsOneMessage() {
        HostingSearchOptions options;
        options.endpoints.github = QUrl(QStringLiteral("http://127.0.0.1:1"));
        options.endpoints.gitlab = QUrl(QStringLiteral("http://127.0.0.1:1"));
        options.cacheFile = m_dir.filePath(QStringLiteral("refused/cache.json"));
        HostingSearchService search(options);
        const HostedSearchResult result = searchNow(search, QStringLiteral("app"));
        QCOMPARE(result.errors.size(), 2);
        for (const auto& error : result.errors)
            QCOMPARE(error.message, HostingSearchService::connectionFailedMessage());
    }

    // ---- Cache -------------------------------------------------------------------------------

    void repeatedQueriesComeFromTheCache() {
        m_server->setHandler(fake::hostingHandler({{"godot", "game-engine", "", {}, 9, {}, {}, 1}},
                                                  {{"game", "engine", "", {}, 4, {}, {}, 1}}));
        auto search = service();
        const HostedSearchResult first = searchNow(*search, QStringLiteral("Game  Engine"));
        QCOMPARE(first.projects.size(), 2);
        QVERIFY(first.cachedProviders.isEmpty());
        QCOMPARE(m_server->requests().size(), 4);

        // Another case and spacing is the same key; the file is written after every search.
        m_now = m_now.addSecs(59 * 60);
        const HostedSearchResult again = searchNow(*search, QStringLiteral(" game engine "));
        QCOMPARE(again.projects, first.projects);
        QCOMPARE(again.cachedProviders, both);
        QCOMPARE(m_server->requests().size(), 4);

        const QJsonObject file = QJsonDocument::fromJson(readFile(m_cacheFile)).object();
        QVERIFY(file.contains("github:game engine"));
        QVERIFY(file.contains("gitlab:game engine"));
        QCOMPARE(file.value("github:game engine").toObject().value("fetchedAt").toString(),
                 QStringLiteral("2026-05-01T08:30:00.000Z"));
        const QJsonObject project = file.value("github:game engine")
                                        .toObject()
                                        .value("projects")
                                        .toArray()
                                        .at(0)
                                        .toObject();
        QCOMPARE(project.keys().size(), 10);
        QCOMPARE(project.value("cloneUrl").toString(),
                 QStringLiteral("https://github.com/godot/game-engine.git"));
        QCOMPARE(file.value("__recentSearches").toObject().value("github").toArray().size(), 1);

        // Another run reads the file once and answers from it; an hour after, it asks again.
        auto nextRun = service(m_cacheFile);
        QVERIFY(!nextRun->cacheLoaded());
        QCOMPARE(searchNow(*nextRun, QStringLiteral("GAME ENGINE")).cachedProviders, both);
        QVERIFY(nextRun->cacheLoaded());
        QCOMPARE(m_server->requests().size(), 4);
        m_now = m_now.addSecs(60);
        const HostedSearchResult stale = searchNow(*nextRun, QStringLiteral("game engine"));
        QVERIFY(stale.cachedProviders.isEmpty());
        QCOMPARE(m_server->requests().size(), 8);
    }

    void anEmptyQueryTouchesNothing() {
        auto search = service();
        const HostedSearchResult result = searchNow(*search, QStringLiteral(" \t "));
        QVERIFY(result.projects.isEmpty() && result.errors.isEmpty() &&
                result.cachedProviders.isEmpty());
        QVERIFY(!search->cacheLoaded());
        QVERIFY(!QFileInfo::exists(m_cacheFile));
        QVERIFY(m_server->requests().isEmpty());
    }

    // Whatever lies at the cache's place, the search works, and the file is replaced by a good
    // one when it is a file.
    void aBadCacheFileIsSurvivedAndReplaced_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("servedFromFile");
        const QByteArray fresh = "\"fetchedAt\": \"2026-05-01T08:00:00.5Z\"";
        QTest::newRow("not JSON") << QByteArray("{\"github:app\": ") << false;
        QTest::newRow("array") << QByteArray("[1, 2, 3]") << false;
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe{", 4) << false;
        QTest::newRow("members of every type")
            << QByteArray(
                   "{\"github:app\": 5, \"gitlab:app\": {\"fetchedAt\": 7, \"projects\": []}, "
                   "\"__recentSearches\": {\"github\": \"now\", \"gitlab\": [1, \"x\", null]}}")
            << false;
        QTest::newRow("from the future")
            << QByteArray(
                   "{\"github:app\": {\"fetchedAt\": \"2099-01-01T00:00:00Z\", \"projects\": []}, "
                   "\"__recentSearches\": {\"github\": "
                   "[\"2099-01-01T00:00:00Z\",\"2099-01-01T00:00:00Z\", "
                   "\"2099-01-01T00:00:00Z\",\"2099-01-01T00:00:00Z\",\"2099-01-01T00:00:00Z\", "
                   "\"2099-01-01T00:00:00Z\",\"2099-01-01T00:00:00Z\",\"2099-01-01T00:00:00Z\"]}}")
            << false;
        QTest::newRow("exactly an hour old")
            << QByteArray("{\"github:app\": {\"fetchedAt\": \"2026-05-01T07:30:00.000Z\", "
                          "\"projects\": []}}")
            << false;
        QTest::newRow("hostile clone address")
            << QByteArray(
                   "{\"github:app\": {" + fresh +
                   ", \"projects\": [{\"provider\": \"github\", \"id\": \"1\", \"name\": \"app\", "
                   "\"fullName\": \"evil/app\", \"description\": \"\", \"webUrl\": \"https://x\", "
                   "\"cloneUrl\": \"ext::sh -c touch% /tmp/pwned\"}, {\"provider\": \"github\", "
                   "\"id\": \"2\", \"name\": \"app\", \"fullName\": \"good/app\", \"webUrl\": "
                   "\"https://x\", \"cloneUrl\": \"https://x/app.git\"}, {\"provider\": "
                   "\"github\", \"id\": \"3\", \"name\": \"app\", \"fullName\": \"no/clone\", "
                   "\"webUrl\": \"https://x\"}]}}")
            << true;
    }
    void aBadCacheFileIsSurvivedAndReplaced() {
        QFETCH(QByteArray, content);
        QFETCH(bool, servedFromFile);
        m_server->setHandler(fake::hostingHandler({{"net", "app", "", {}, 1, {}, {}, 9}}, {}));
        auto search = service();
        writeFile(m_cacheFile, content);
        const HostedSearchResult result =
            searchNow(*search, QStringLiteral("app"), {HostingProvider::GitHub});
        QVERIFY(result.errors.isEmpty());
        if (servedFromFile) {
            QCOMPARE(names(result), QStringList{"github:good/app"});
            QCOMPARE(result.cachedProviders, QList<HostingProvider>{HostingProvider::GitHub});
        } else {
            QCOMPARE(names(result), QStringList{"github:net/app"});
        }
        QJsonParseError error{};
        const QJsonDocument written = QJsonDocument::fromJson(readFile(m_cacheFile), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QVERIFY(written.object().contains("github:app"));
        QVERIFY(!readFile(m_cacheFile).contains("ext::"));
    }

    void aCacheThatIsNoRegularFileIsNotRead() {
#ifdef Q_OS_UNIX
        m_server->setHandler(fake::hostingHandler({{ "net", "app", "", {}, 1, {}, {}, 9 }}, {}));
        auto search = service();
        QDir().mkpath(QFileInfo(m_cacheFile).absolutePath());
        QCOMPARE(::mkfifo(QFile::encodeName(m_cacheFile).constData(), 0600), 0);
        const HostedSearchResult result =
            searchNow(*search, QStringLiteral("app"), {HostingProvider::GitHub});
        QCOMPARE(names(result), QStringList{"github:net/app"});
        // Replaced by a file, not written into the pipe.
        QVERIFY(QFileInfo(m_cacheFile).isFile());
#else
        QSKIP("no named pipes here");
#endif
    }

    void aRememberedErrorIsServed() {
        auto search = service();
        writeFile(m_cacheFile, "{\"gitlab:app\": {\"fetchedAt\": \"2026-05-01T08:29:00Z\", "
                               "\"projects\": [], \"error\": \"GitLab: Remembered\"}}");
        m_server->setHandler(fake::hostingHandler({}, {}));
        const HostedSearchResult result = searchNow(*search, QStringLiteral("app"));
        QCOMPARE(result.errorOf(HostingProvider::GitLab),
                 std::optional<QString>("GitLab: Remembered"));
        QCOMPARE(result.errorOf(HostingProvider::GitHub), std::nullopt);
        QVERIFY(requestsTo(QStringLiteral("/api/v4/projects")).isEmpty());
        QVERIFY(readFile(m_cacheFile).contains("\"error\":\"GitLab: Remembered\""));
    }

    void thePathIsInTheHomeFolder() {
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", "/somewhere/home");
        qputenv("CORVANT_SETTINGS_DIR", "/elsewhere/settings");
        QCOMPARE(searchcache::filePath(),
                 QStringLiteral("/somewhere/home/.corvant/project_search_cache.json"));
        qputenv("HOME", home);
    }

    // More than 120 entries: the oldest go, and of equally old ones the last in order.
    void pruningKeepsTheNewest() {
        SearchCache cache;
        const QDateTime base = m_now.addSecs(-30 * 60);
        cache.store("stale", {m_now.addSecs(-3600), {}, {}});
        cache.store("tie-first", {base, {}, {}});
        cache.store("tie-second", {base, {}, {}});
        for (int i = 0; i < 119; ++i)
            cache.store(QStringLiteral("key%1").arg(i), {base.addSecs(1 + i), {}, {}});
        cache.prune(m_now);
        QCOMPARE(cache.entries.size(), std::size_t(120));
        QVERIFY(!cache.find("stale"));
        QVERIFY(cache.find("tie-first"));
        QVERIFY(!cache.find("tie-second"));
    }

    // ---- Rate limit --------------------------------------------------------------------------

    void theNinthSearchInAMinuteIsRefused() {
        m_server->setHandler(fake::hostingHandler({}, {}));
        auto search = service();
        for (int i = 0; i < 8; ++i) {
            const HostedSearchResult result =
                searchNow(*search, QStringLiteral("query%1").arg(i), {HostingProvider::GitHub});
            QVERIFY(result.errors.isEmpty());
            m_now = m_now.addSecs(1);
        }
        // A cached query costs nothing.
        QVERIFY(searchNow(*search, QStringLiteral("query0"), {HostingProvider::GitHub})
                    .errors.isEmpty());
        const qsizetype asked = m_server->requests().size();
        m_now = m_now.addSecs(2); // the oldest is now 10 s old
        const HostedSearchResult ninth = searchNow(*search, QStringLiteral("query8"));
        QCOMPARE(ninth.errorOf(HostingProvider::GitHub),
                 std::optional<QString>(HostingSearchService::tooManySearchesMessage(50)));
        QCOMPARE(ninth.errorOf(HostingProvider::GitLab), std::nullopt);
        QCOMPARE(m_server->requests().size(), asked + 2); // GitLab's two requests only

        // The limit holds across a restart, and ends a minute after the oldest search.
        auto nextRun = service(m_cacheFile);
        QVERIFY(searchNow(*nextRun, QStringLiteral("query9"), {HostingProvider::GitHub})
                    .errorOf(HostingProvider::GitHub));
        m_now = m_now.addSecs(50);
        QCOMPARE(searchNow(*nextRun, QStringLiteral("query9"), {HostingProvider::GitHub})
                     .errorOf(HostingProvider::GitHub),
                 std::nullopt);
    }

    // ---- Settings ----------------------------------------------------------------------------

    void hostsComeFromTheEnvironment() {
        qputenv("CORVANT_GITHUB_API", "http://127.0.0.1:8123/api/v3/");
        qputenv("CORVANT_GITLAB_API", "ftp://gitlab.example.com");
        HostingEndpoints endpoints = HostingEndpoints::fromEnvironment();
        QCOMPARE(endpoints.github, QUrl("http://127.0.0.1:8123/api/v3"));
        QVERIFY(endpoints.githubOverridden);
        QCOMPARE(endpoints.gitlab, QUrl("https://gitlab.com")); // not http(s): ignored
        QVERIFY(!endpoints.gitlabOverridden);
        QCOMPARE(endpoints.searchRequests(HostingProvider::GitHub, "a b").first().toString(),
                 QStringLiteral("http://127.0.0.1:8123/api/v3/search/repositories"
                                "?q=a+b+in%3Aname+is%3Apublic&sort=stars&order=desc&per_page=30"));
        QVERIFY(acceptableCloneUrl("http://127.0.0.1:8123/x.git",
                                   endpoints.trustedOrigin(HostingProvider::GitHub)));
        QVERIFY(!acceptableCloneUrl("http://127.0.0.1:8123/x.git",
                                    endpoints.trustedOrigin(HostingProvider::GitLab)));
        qputenv("CORVANT_GITLAB_API", "https://user:token@gitlab.example.com");
        QVERIFY(!HostingEndpoints::fromEnvironment().gitlabOverridden);
        qunsetenv("CORVANT_GITHUB_API");
        qunsetenv("CORVANT_GITLAB_API");
        endpoints = HostingEndpoints::fromEnvironment();
        QCOMPARE(endpoints.github, QUrl("https://api.github.com"));
        QCOMPARE(
            endpoints.searchRequests(HostingProvider::GitLab, "Game Engine").last().toString(),
            QStringLiteral("https://gitlab.com/api/v4/projects?simple=true&per_page=30"
                           "&order_by=star_count&sort=desc&visibility=public&topic=game-engine"));
    }
};

QTEST_GUILESS_MAIN(HostingSearchTest)
#include "tst_hosting_search.moc"
