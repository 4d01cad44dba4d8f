/*
 * Runs a local HTTP server that gathers bytes per connection until a whole request has arrived,
 * sized by Content-Length or by chunked encoding. It then parses the bytes into an HttpRequest,
 * records it, and answers with what the handler returns: at once, after a delay, or never. Each
 * answer closes its connection. gitBackend turns a request into a CGI environment for `git
 * http-backend` and parses the output back into a response. hostingHandler filters two project
 * lists by the query and renders the matches with gitHubAnswer or gitLabAnswer.
 */
#include "FakeHttpServer.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace corvant::fake {

namespace {

// Plus signs become spaces before percent-decoding, so an encoded plus survives: "a+b%2Bc" becomes
// "a b+c".
QString formDecoded(QByteArray text) {
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// Supplies the reason phrase for the status line. Any unlisted code gets the generic "Status", but
// its number is still sent.
QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Entity";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

QJsonArray topicArray(const QStringList& topics) {
    QJsonArray array;
    for (const QString& topic : topics)
        array.append(topic);
    return array;
}

// A non-zero id is kept; zero becomes 1000 plus the position, so the third project with id 0 gets
// 1002.
qint64 idOf(const Project& project, qsizetype index) {
    return project.id ? project.id : 1000 + index;
}

// A project matches when any one query word appears in its lowercased "owner/name description
// topics" text. "in:name" and "is:public" are skipped, a "topic:" prefix is stripped, and each
// term is also tried with hyphens turned into spaces. A query made only of skipped words matches
// nothing, while a bare "topic:" leaves an empty term that every project contains.
bool matches(const Project& project, const QString& query) {
    const QStringList words = query.toLower().split(u' ', Qt::SkipEmptyParts);
    for (const QString& word : words) {
        if (word == u"in:name" || word == u"is:public")
            continue;
        QString term = word;
        if (term.startsWith(u"topic:"))
            term = term.mid(6);
        const QString haystack = (project.owner + u'/' + project.name + u' ' + project.description +
                                  u' ' + project.topics.join(u' '))
                                     .toLower();
        if (haystack.contains(term) || haystack.contains(QString(term).replace(u'-', u' ')))
            return true;
    }
    return false;
}

} // namespace

// The first pair with that name wins. A missing name gives a null QString.
QString HttpRequest::queryValue(const QString& name) const {
    for (const auto& [key, value] : query) {
        if (key == name)
            return value;
    }
    return {};
}

// Sets only Content-Type; answer adds Content-Length and Connection.
HttpResponse HttpResponse::json(const QByteArray& body, int status) {
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.headers << std::pair{QByteArray("Content-Type"), QByteArray("application/json")};
    return response;
}

HttpServer::HttpServer(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_server(new QTcpServer(this)) {
    // Drains every pending connection in one signal. Each socket gets the server as its parent,
    // and on disconnect its buffer and 100-continue mark are dropped.
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                m_continued.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

HttpServer::~HttpServer() = default;

// Port 0 lets the system choose a free port; port() reads it back after a successful listen.
bool HttpServer::listen() {
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 HttpServer::port() const {
    return m_server->serverPort();
}

QString HttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// Runs on every readyRead and re-parses the whole buffer from the start. Each early return keeps
// the bytes received so far for the next call.
void HttpServer::read(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    HttpRequest request;
    // Lines are split on '\n' and trimmed, which removes the '\r' of CRLF endings. A line with no
    // colon, or with a colon first, is ignored, and a repeated header keeps its last value.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // curl may wait to be told to send its body, and may send it in chunks.
    if (request.headers.value("expect").toLower() == "100-continue" &&
        !m_continued.contains(socket)) {
        // The mark makes sure 100 Continue is sent only once per connection, even though the
        // headers are parsed again on every read.
        m_continued.insert(socket);
        socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    if (request.headers.value("transfer-encoding").toLower().contains("chunked")) {
        // Each chunk is a hex size line (anything after ';' is ignored), CRLF, the data and CRLF.
        // For example "5\r\nhello\r\n0\r\n\r\n" gives the body "hello". A zero or unreadable size
        // ends the body.
        qsizetype at = headEnd + 4;
        QByteArray body;
        while (true) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", at);
            if (lineEnd < 0)
                return; // more to come
            bool ok = false;
            const qsizetype size =
                buffer.mid(at, lineEnd - at).split(';').value(0).toLongLong(&ok, 16);
            if (!ok)
                break;
            if (size == 0)
                break;
            // The buffer must hold the size line, its CRLF, the data and the trailing CRLF. With
            // lineEnd 10 and size 5, that means at least 19 bytes.
            if (buffer.size() < lineEnd + 2 + size + 2)
                return;
            body += buffer.mid(lineEnd + 2, size);
            at = lineEnd + 2 + size + 2;
        }
        request.body = body;
    } else {
        // A missing Content-Length reads as 0, so the request is complete as soon as the head
        // ends.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return;
        request.body = buffer.mid(headEnd + 4, length);
    }
    // Once the request is complete its buffer is dropped, together with any bytes that came after
    // it.
    m_buffers.remove(socket);
    // The path is percent-decoded without the query. The query is split on '&' into ordered pairs,
    // empty pieces are skipped, and a key without '=' gets a null value.
    const qsizetype question = target.indexOf('?');
    request.path = QString::fromUtf8(
        QByteArray::fromPercentEncoding(question < 0 ? target : target.left(question)));
    if (question >= 0) {
        for (const QByteArray& pair : target.mid(question + 1).split('&')) {
            if (pair.isEmpty())
                continue;
            const qsizetype equals = pair.indexOf('=');
            request.query.append({formDecoded(pair.left(equals)),
                                  equals < 0 ? QString() : formDecoded(pair.mid(equals + 1))});
        }
    }
    // The request is recorded before the handler runs, so requests that are delayed or never
    // answered still show in requests().
    m_requests << request;
    HttpResponse response;
    if (m_handler)
        response = m_handler(request);
    else
        response.status = 404;
    // No answer is written, and the socket stays open until the client disconnects.
    if (response.hang)
        return;
    if (response.delayMs > 0) {
        // The socket is the timer's context, so the delayed answer does not run if the socket is
        // destroyed first. The response is copied into the lambda.
        QTimer::singleShot(response.delayMs, socket,
                           [this, socket, response] { answer(socket, response); });
    } else {
        answer(socket, response);
    }
}

// A non-empty raw is sent exactly as given. Otherwise the reply is built as: status line,
// Content-Length from the body size, Connection: close, the handler's headers, a blank line and
// the body. Then the connection is closed.
void HttpServer::answer(QTcpSocket* socket, const HttpResponse& response) {
    QByteArray out = response.raw;
    if (out.isEmpty()) {
        out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) +
              "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
              "\r\nConnection: close\r\n";
        for (const auto& [name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n" + response.body;
    }
    socket->write(out);
    socket->disconnectFromHost();
}

// Passes the request to `git http-backend` as CGI variables, with the body written to its stdin.
// It waits up to 30 seconds and then reads whatever stdout holds.
HttpResponse gitBackend(const HttpRequest& request, const QString& root) {
    QProcess backend;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QByteArray query;
    for (const auto& [key, value] : request.query)
        query += (query.isEmpty() ? "" : "&") + key.toUtf8() + '=' + value.toUtf8();
    environment.insert(QStringLiteral("GIT_PROJECT_ROOT"), root);
    environment.insert(QStringLiteral("GIT_HTTP_EXPORT_ALL"), QStringLiteral("1"));
    environment.insert(QStringLiteral("PATH_INFO"), request.path);
    environment.insert(QStringLiteral("QUERY_STRING"), QString::fromUtf8(query));
    environment.insert(QStringLiteral("REQUEST_METHOD"), QString::fromLatin1(request.method));
    environment.insert(QStringLiteral("REMOTE_ADDR"), QStringLiteral("127.0.0.1"));
    environment.insert(QStringLiteral("CONTENT_TYPE"),
                       QString::fromLatin1(request.headers.value("content-type")));
    environment.insert(QStringLiteral("CONTENT_LENGTH"), QString::number(request.body.size()));
    environment.insert(QStringLiteral("HTTP_CONTENT_ENCODING"),
                       QString::fromLatin1(request.headers.value("content-encoding")));
    environment.insert(QStringLiteral("HTTP_GIT_PROTOCOL"),
                       QString::fromLatin1(request.headers.value("git-protocol")));
    backend.setProcessEnvironment(environment);
    backend.start(QStringLiteral("git"), {QStringLiteral("http-backend")});
    backend.write(request.body);
    backend.closeWriteChannel();
    backend.waitForFinished(30000);
    const QByteArray output = backend.readAllStandardOutput();
    const qsizetype split = output.indexOf("\r\n\r\n");
    HttpResponse response;
    // With no blank line in the output, both the body and the header block are empty, leaving a
    // 200 with no content.
    response.body = split < 0 ? QByteArray() : output.mid(split + 4);
    for (const QByteArray& line : output.left(std::max<qsizetype>(split, 0)).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name.toLower() == "status")
            response.status = value.split(' ').value(0).toInt();
        else
            response.headers << std::pair{name, value};
    }
    return response;
}

// Renders the GitHub-style search object. The clone URL defaults to the web URL plus ".git", an
// empty language becomes null, and total_count equals the number of items.
QByteArray gitHubAnswer(const QList<Project>& projects) {
    QJsonArray items;
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const Project& p = projects[i];
        const QString full = p.owner + u'/' + p.name;
        const QString web = QStringLiteral("https://github.com/") + full;
        const QString clone = p.cloneUrl.isEmpty() ? web + QStringLiteral(".git") : p.cloneUrl;
        items.append(QJsonObject{
            {QStringLiteral("id"), idOf(p, i)},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("full_name"), full},
            {QStringLiteral("description"), p.description},
            {QStringLiteral("html_url"), web},
            {QStringLiteral("clone_url"), clone},
            {QStringLiteral("topics"), topicArray(p.topics)},
            {QStringLiteral("stargazers_count"), p.stars},
            {QStringLiteral("language"),
             p.language.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(p.language)},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("total_count"), items.size()},
                                     {QStringLiteral("items"), items}})
        .toJson(QJsonDocument::Compact);
}

// Same fields in GitLab's names, returned as a bare array rather than an object.
QByteArray gitLabAnswer(const QList<Project>& projects) {
    QJsonArray items;
    for (qsizetype i = 0; i < projects.size(); ++i) {
        const Project& p = projects[i];
        const QString full = p.owner + u'/' + p.name;
        const QString web = QStringLiteral("https://gitlab.com/") + full;
        const QString clone = p.cloneUrl.isEmpty() ? web + QStringLiteral(".git") : p.cloneUrl;
        items.append(QJsonObject{
            {QStringLiteral("id"), idOf(p, i)},
            {QStringLiteral("name"), p.name},
            {QStringLiteral("path_with_namespace"), full},
            {QStringLiteral("description"), p.description},
            {QStringLiteral("web_url"), web},
            {QStringLiteral("http_url_to_repo"), clone},
            {QStringLiteral("topics"), topicArray(p.topics)},
            {QStringLiteral("star_count"), p.stars},
        });
    }
    return QJsonDocument(items).toJson(QJsonDocument::Compact);
}

// The handler keeps copies of both lists. Requests are routed by path suffix, and any other path
// gets a JSON 404.
HttpServer::Handler hostingHandler(QList<Project> github, QList<Project> gitlab) {
    return [github, gitlab](const HttpRequest& request) {
        const auto pick = [](const QList<Project>& all, const QString& query) {
            QList<Project> found;
            for (qsizetype i = 0; i < all.size(); ++i) {
                if (!matches(all[i], query))
                    continue;
                Project project = all[i];
                // Without this, the answer would number the filtered list, so the second project
                // matched alone would get 1000 instead of 1001.
                project.id = idOf(project, i); // the same whatever the query
                found << project;
            }
            return found;
        };
        if (request.path.endsWith(u"/search/repositories"))
            return HttpResponse::json(
                gitHubAnswer(pick(github, request.queryValue(QStringLiteral("q")))));
        if (request.path.endsWith(u"/api/v4/projects")) {
            // When one parameter is absent, splitting the query on spaces drops the extra space;
            // search=foo with no topic gives "foo ".
            const QString query = request.queryValue(QStringLiteral("search")) + u' ' +
                                  request.queryValue(QStringLiteral("topic"));
            return HttpResponse::json(gitLabAnswer(pick(gitlab, query)));
        }
        return HttpResponse::json(R"({"message":"Not Found"})", 404);
    };
}

} // namespace corvant::fake
