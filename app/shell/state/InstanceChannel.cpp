/*
 * Lets a later start of the program pass a folder to the one already running for the same settings
 * folder. socketName derives one socket name per settings folder. handOver is the client side: it
 * sends one JSON line and waits for the ok line. listen is the server side: it reads one line per
 * connection, answers ok, and passes the folder to the open callback.
 */
#include "shell/state/InstanceChannel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

namespace corvant {

namespace {

// A request is one JSON line; a folder path is far shorter than this.
constexpr qint64 kRequestLimit = 64 * 1024;
// The acknowledgement handOver waits for; the listener queues it before calling open.
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

} // namespace

InstanceChannel::InstanceChannel(QObject* parent)
    : QObject(parent) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::socketName(const QString& settingsFolder) {
    // The first 16 hex digits of the SHA-256 of the absolute, cleaned path keep the name short,
    // while different spellings of the same folder map to one name.
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(QDir(settingsFolder).absolutePath()).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString file = QStringLiteral("corvant-") + QString::fromLatin1(hash);
#ifdef Q_OS_WIN
    // A pipe name; the session keeps users apart.
    return file;
#else
    // Both folders belong to the user alone, so no one else can sit on the name.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(file);
    // Without a runtime folder, the settings folder is created so the socket file has somewhere to
    // go.
    QDir().mkpath(settingsFolder);
    return QDir(settingsFolder).filePath(QStringLiteral("instance.socket"));
#endif
}

bool InstanceChannel::handOver(const QString& name, const QString& folder, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    // Failing to connect within the timeout is taken to mean no program is listening.
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QJsonObject request{{QStringLiteral("open"), folder}};
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    // Reads until at least as many bytes as the answer have arrived or a wait times out; a partial
    // answer fails the startsWith check.
    while (answer.size() < kAnswer.size() && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    return answer.startsWith(kAnswer);
}

bool InstanceChannel::listen(const QString& name, std::function<void(const QString&)> open,
                             QString* error) {
    m_open = std::move(open);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // Left behind by a program that did not end cleanly: nobody answered handOver.
        QLocalServer::removeServer(name);
        if (!m_server->listen(name)) {
            if (error)
                *error = m_server->errorString();
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const QByteArray pending = socket->peek(kRequestLimit + 1);
                const qsizetype end = pending.indexOf('\n');
                if (end < 0) {
                    if (pending.size() > kRequestLimit)
                        socket->abort();
                    return;
                }
                const QJsonObject request =
                    QJsonDocument::fromJson(socket->read(end + 1).trimmed()).object();
                // Once a full line is read, this connection no longer reaches the lambda, so any
                // further data is ignored.
                socket->disconnect(this);
                const QJsonValue folder = request.value(QStringLiteral("open"));
                // A request without a string under "open", malformed JSON included, is aborted
                // without an answer, so handOver returns false.
                if (!folder.isString()) {
                    socket->abort();
                    return;
                }
                // The answer is queued and the connection closed before open runs.
                socket->write(kAnswer);
                socket->disconnectFromServer();
                if (m_open)
                    m_open(folder.toString());
            });
        }
    });
    return true;
}

} // namespace corvant
