/*
 * Runs settings writes one at a time on a one-thread pool. enqueue appends to a queue guarded by a
 * mutex and starts a drain task only when none is running; drain writes entries until the queue is
 * empty. m_draining is cleared under the same lock that finds the queue empty, so a text enqueued
 * later starts a new drain.
 */
#include "shell/state/SettingsWriter.h"

#include "shell/state/SettingsFile.h"

#include <QMutexLocker>

namespace corvant {

SettingsWriter::SettingsWriter() {
    m_thread.setMaxThreadCount(1);
}

SettingsWriter::~SettingsWriter() {
    m_thread.waitForDone();
}

QFuture<QString> SettingsWriter::enqueue(const QByteArray& text) {
    auto done = std::make_shared<QPromise<QString>>();
    done->start();
    QFuture<QString> future = done->future();
    QMutexLocker lock(&m_mutex);
    m_queue.push_back(Pending{text, std::move(done)});
    if (!m_draining) {
        m_draining = true;
        m_thread.start([this] { drain(); });
    }
    return future;
}

void SettingsWriter::drain() {
    for (;;) {
        Pending next;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.empty()) {
                m_draining = false;
                return;
            }
            next = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // The lock is released during the write, so enqueue never waits on the disk.
        next.done->addResult(SettingsFile::write(next.text));
        next.done->finish();
    }
}

} // namespace corvant
