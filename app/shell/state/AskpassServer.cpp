/*
 * Runs a local socket server that answers password prompts brought by the askpass helper. start
 * makes a private temporary folder and listens on a socket inside it. environmentForRun issues a
 * token along with the variables that point git and ssh at the helper and that socket. handle
 * reads one newline-ended JSON request per connection, checks its token against the live set, and
 * hands the prompt to the asker with a one-shot reply that writes back an answer or a cancel and
 * then disconnects; revoke drops a token so that run's later prompts are cancelled.
 */
#include "shell/state/AskpassServer.h"

#include "platform/ProcessPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRandomGenerator>

namespace corvant {

namespace {

// 24 random bytes from the system generator, filled as six 32-bit words, give a 48-character hex
// token.
QString newToken() {
    QByteArray bytes(24, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

// A prompt is one line of text at most this long; anything else is not from our helper.
constexpr qsizetype kRequestLimit = 16384;

} // namespace

// An empty helper stays empty, which makes environmentForRun return no variables; otherwise it is
// stored as an absolute path.
AskpassServer::AskpassServer(QString helperProgram, Asker asker, QObject* parent)
    : QObject(parent)
    , m_helper(helperProgram.isEmpty() ? QString() : QFileInfo(helperProgram).absoluteFilePath())
    , m_asker(std::move(asker)) {}

AskpassServer::~AskpassServer() = default;

QString AskpassServer::helperBesideProgram() {
    const QString name =
#ifdef Q_OS_WIN
        QStringLiteral("corvant-askpass.exe");
#else
        QStringLiteral("corvant-askpass");
#endif
    const QString folder = QCoreApplication::applicationDirPath();
    const QString beside = platform::joinNative(folder, name);
    // The program's own folder is checked first; only outside Windows is the libexec location
    // tried next.
    if (QFileInfo(beside).isExecutable())
        return beside;
#ifndef Q_OS_WIN
    // Installed: bin/corvant and libexec/corvant/corvant-askpass.
    const QString installed =
        QDir::cleanPath(folder + QStringLiteral("/../libexec/corvant/") + name);
    if (QFileInfo(installed).isExecutable())
        return installed;
#endif
    // Empty when the helper is in neither place.
    return QString();
}

bool AskpassServer::start(QString* error) {
    // A second start while listening keeps the existing socket and every issued token.
    if (m_server && m_server->isListening())
        return true;
    // QTemporaryDir makes its folder readable by the user alone.
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                               QStringLiteral("/corvant-askpass-XXXXXX"));
    if (!m_folder->isValid()) {
        if (error)
            *error = m_folder->errorString();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The socket sits inside the freshly made private folder, so its path differs on each start.
    if (!m_server->listen(m_folder->filePath(QStringLiteral("socket")))) {
        if (error)
            *error = m_server->errorString();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // Drains every queued connection, since one signal may stand for several.
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            handle(socket);
    });
    return true;
}

bool AskpassServer::listening() const {
    return m_server && m_server->isListening();
}

QMap<QString, QString> AskpassServer::environmentForRun() {
    // Without a server or a helper there is nothing to point git at, so no variables are set and
    // no token is issued.
    if (!listening() || m_helper.isEmpty())
        return {};
    const QString token = newToken();
    // Each call adds a new token that stays valid until revoke is called with it.
    m_tokens.insert(token);
    return {
        {QStringLiteral("GIT_ASKPASS"), m_helper},
        {QStringLiteral("SSH_ASKPASS"), m_helper},
        {QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force")},
        {QStringLiteral("CORVANT_ASKPASS_SOCKET"), m_server->fullServerName()},
        {tokenVariable(), token},
    };
}

void AskpassServer::revoke(const QString& token) {
    m_tokens.remove(token);
}

void AskpassServer::handle(QLocalSocket* socket) {
    // Parenting the socket to this object keeps it alive while the asker waits; it is deleted once
    // the helper disconnects.
    socket->setParent(this);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        // Only the first request on a connection is answered; later data is ignored.
        if (socket->property("asked").toBool())
            return;
        // Peeking leaves the bytes buffered until a whole line is there, and peeking one byte past
        // the limit tells an overlong line from one still arriving: 16385 bytes with no newline
        // aborts, 16384 waits.
        const QByteArray pending = socket->peek(kRequestLimit + 1);
        const qsizetype end = pending.indexOf('\n');
        if (end < 0) {
            if (pending.size() > kRequestLimit)
                socket->abort();
            return;
        }
        socket->setProperty("asked", true);
        const QJsonObject request =
            QJsonDocument::fromJson(socket->read(end + 1).trimmed()).object();
        const QString token = request.value(QStringLiteral("token")).toString();
        // The guard makes the reply do nothing once the socket is deleted, and the shared flag
        // turns every call after the first into a no-op, across all copies of the reply.
        QPointer<QLocalSocket> guarded(socket);
        auto answered = std::make_shared<bool>(false);
        Reply reply = [guarded, answered](std::optional<QString> answer) {
            if (*answered || !guarded)
                return;
            *answered = true;
            QJsonObject json;
            if (answer)
                json.insert(QStringLiteral("answer"), *answer);
            else
                json.insert(QStringLiteral("cancel"), true);
            guarded->write(QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n');
            guarded->flush();
            guarded->disconnectFromServer();
        };
        // An empty, unknown or revoked token, or no asker, gets a cancel at once.
        if (token.isEmpty() || !m_tokens.contains(token) || !m_asker) {
            reply(std::nullopt);
            return;
        }
        m_asker(request.value(QStringLiteral("prompt")).toString(), std::move(reply));
    });
}

} // namespace corvant
