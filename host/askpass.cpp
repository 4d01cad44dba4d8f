// corvant-askpass: what git and ssh run to ask for a user name, password or passphrase (as
// GIT_ASKPASS and SSH_ASKPASS). It hands the prompt to the running program over the private
// local socket named in CORVANT_ASKPASS_SOCKET, with the run's token, and prints the answer.
// Exit 1 (no answer) when the user cancels or the program cannot be reached.

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString socket = qEnvironmentVariable("CORVANT_ASKPASS_SOCKET");
    const QString token = qEnvironmentVariable("CORVANT_ASKPASS_TOKEN");
    if (socket.isEmpty() || token.isEmpty())
        return 1;
    const QString prompt = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    QLocalSocket channel;
    channel.connectToServer(socket);
    if (!channel.waitForConnected(5000))
        return 1;
    QByteArray request = QJsonDocument(QJsonObject{{QStringLiteral("token"), token},
                                                   {QStringLiteral("prompt"), prompt}})
                             .toJson(QJsonDocument::Compact);
    request += '\n';
    channel.write(request);
    if (!channel.waitForBytesWritten(5000))
        return 1;
    // The user may take a while to answer; git's own limit bounds the wait.
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (!channel.waitForReadyRead(-1))
            return 1;
        reply += channel.readAll();
    }
    const QJsonObject answer = QJsonDocument::fromJson(reply.left(reply.indexOf('\n'))).object();
    if (!answer.value(QStringLiteral("answer")).isString())
        return 1;
    const QByteArray text = answer.value(QStringLiteral("answer")).toString().toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
