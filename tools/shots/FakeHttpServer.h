#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for tests and screenshots: every request is answered by
// a function, one request per connection. Also speaks git's smart HTTP for a folder of bare
// repositories, and answers like the GitHub and GitLab search APIs from a list of projects.

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace corvant::fake {

struct HttpRequest {
    QByteArray method;
    QString path;                             // decoded
    QList<std::pair<QString, QString>> query; // form-decoded ("+" is a space), in order
    QMap<QByteArray, QByteArray> headers;     // names in lower case
    QByteArray body;

    QString queryValue(const QString& name) const;
};

struct HttpResponse {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;   // wait this long before answering
    bool hang = false; // never answer (the connection stays open)
    QByteArray raw;    // when set, sent instead of a response built from the fields above

    static HttpResponse json(const QByteArray& body, int status = 200);
};

class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    ~HttpServer() override;

    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    // Every request answered or still waiting, in arrival order.
    const QList<HttpRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpResponse& response);

    Handler m_handler;
    QTcpServer* m_server = nullptr;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QSet<QTcpSocket*> m_continued;
    QList<HttpRequest> m_requests;
};

// Answers a request of git's smart HTTP protocol from the bare repositories under `root` by
// running `git http-backend`.
HttpResponse gitBackend(const HttpRequest& request, const QString& root);

// One project as both services describe it.
struct Project {
    QString owner;
    QString name;
    QString description;
    QStringList topics;
    qint64 stars = 0;
    QString language;
    QString cloneUrl; // empty: https://<service>/<owner>/<name>.git
    qint64 id = 0;    // 0: taken from the list position
};

// A GitHub search answer ({"items": [...]}) and a GitLab project list of `projects`.
QByteArray gitHubAnswer(const QList<Project>& projects);
QByteArray gitLabAnswer(const QList<Project>& projects);

// Answers like both search APIs: GitHub's /search/repositories and GitLab's /api/v4/projects
// with every project of the provider's list whose name, description or topics hold a word of the
// query (as the real services do, loosely: the program filters again).
HttpServer::Handler hostingHandler(QList<Project> github, QList<Project> gitlab);

} // namespace corvant::fake
