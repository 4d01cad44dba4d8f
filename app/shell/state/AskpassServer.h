#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace corvant {

// The program's end of the password bridge: git and ssh run the askpass helper, which brings
// their prompt here over a local socket in a folder only the user can enter. A prompt is
// answered only for a run holding a live token. Nothing is written to disk or logged.
class AskpassServer : public QObject {
    Q_OBJECT
public:
    // Called on this object's thread for each prompt; `reply` takes the answer, or nothing to
    // cancel, once (later calls do nothing).
    using Reply = std::function<void(std::optional<QString>)>;
    using Asker = std::function<void(const QString& prompt, Reply reply)>;

    AskpassServer(QString helperProgram, Asker asker, QObject* parent = nullptr);
    ~AskpassServer() override;

    // Starts listening; false (and the reason in `error`) when it cannot.
    bool start(QString* error = nullptr);
    bool listening() const;

    // The variables that make git and ssh ask here, with a fresh token for one run.
    QMap<QString, QString> environmentForRun();
    // Ends a run's token: its prompts are refused from now on.
    void revoke(const QString& token);

    static QString tokenVariable() { return QStringLiteral("CORVANT_ASKPASS_TOKEN"); }

    // The helper beside the running program, or where an installation puts it
    // (libexec/corvant), when it is there.
    static QString helperBesideProgram();

private:
    void handle(QLocalSocket* socket);

    QString m_helper;
    Asker m_asker;
    std::unique_ptr<QTemporaryDir> m_folder;
    QLocalServer* m_server = nullptr;
    QSet<QString> m_tokens;
};

} // namespace corvant
