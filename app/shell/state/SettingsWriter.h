#pragma once

#include <QByteArray>
#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <memory>

namespace corvant {

// Writes settings texts one after another, strictly in the order they were handed in, off the
// UI thread. A failed write is reported through its future; the next one goes ahead.
class SettingsWriter {
public:
    SettingsWriter();
    ~SettingsWriter(); // waits for the pending writes
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Finishes when this text has been written, with an empty text, or with why the write failed.
    QFuture<QString> enqueue(const QByteArray& text);

private:
    void drain();

    struct Pending {
        QByteArray text;
        std::shared_ptr<QPromise<QString>> done;
    };
    QMutex m_mutex;
    std::deque<Pending> m_queue;
    bool m_draining = false;
    QThreadPool m_thread;
};

} // namespace corvant
