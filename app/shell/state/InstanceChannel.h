#pragma once

// One running program per settings folder: a later start hands its folder to the running
// one over a local socket and ends.

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace corvant {

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket of the program that uses the settings folder `settingsFolder`: in the
    // user's runtime folder when there is one, else in the settings folder itself.
    static QString socketName(const QString& settingsFolder);

    // Asks a running program to open `folder` (empty: only to come to the front). True when
    // it answered; false when none runs or it did not answer in time.
    static bool handOver(const QString& name, const QString& folder, int timeoutMs = 3000);

    // Listens for later starts; `open` gets each folder (possibly empty). False, with the
    // reason in `error`, when the socket cannot be made: the program then runs alone.
    bool listen(const QString& name, std::function<void(const QString&)> open,
                QString* error = nullptr);

private:
    QLocalServer* m_server = nullptr;
    std::function<void(const QString&)> m_open;
};

} // namespace corvant
