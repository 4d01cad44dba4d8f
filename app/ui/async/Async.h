#pragma once

// The one way the interface waits for background work. A continuation runs on the thread of its
// guard object, and only while the guard lives; a LatestOnly chain also drops results that a
// newer load overtook.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace corvant {

// The value of a background job, or the message of the exception it threw.
template <typename T>
struct Outcome {
    std::optional<T> value;
    QString error;
    bool ok() const { return value.has_value(); }
};

// Threads for git work started from the UI. Separate from the global pool, whose size (the
// number of cores) would make a slow read hold up everything else.
QThreadPool* backgroundPool();

// The message of an exception a job ended with: a GitError's message, or the text of any other
// exception, also when QtConcurrent wrapped it as unhandled; "theCommandFailed" otherwise.
QString loadFailureMessage(std::exception_ptr error);

// Hands the outcome of `future` to `done` on the thread of `guard`, unless `guard` is destroyed
// first. A future that ends without a result gives the error "theCommandFailed".
template <typename T>
void whenReady(QObject* guard, QFuture<T> future, std::function<void(Outcome<T>)> done) {
    // Parented to the guard: a watcher, unlike QFuture::then(context), is safe when the guard
    // dies before the future finishes.
    auto* watcher = new QFutureWatcher<T>(guard);
    QObject::connect(watcher, &QFutureWatcherBase::finished, guard,
                     [watcher, done = std::move(done)] {
                         watcher->deleteLater();
                         Outcome<T> outcome;
                         try {
                             // Rethrows what the job threw.
                             watcher->future().waitForFinished();
                             if (watcher->future().resultCount() > 0)
                                 outcome.value = watcher->result();
                             else
                                 outcome.error = QStringLiteral("theCommandFailed");
                         } catch (...) {
                             outcome.error = loadFailureMessage(std::current_exception());
                         }
                         done(std::move(outcome));
                     });
    watcher->setFuture(std::move(future));
}

// Runs `job` on a background thread and hands its outcome to `done` on the thread of `guard`,
// unless `guard` is destroyed first. `job` must not touch `guard`.
template <typename T>
void runInBackground(QObject* guard, std::function<T()> job, std::function<void(Outcome<T>)> done) {
    whenReady<T>(guard, QtConcurrent::run(backgroundPool(), std::move(job)), std::move(done));
}

// A chain of loads of which only the newest counts: each run or watch overtakes the ones before
// it, whose results are dropped. Lives as long as its guard (typically as its member).
class LatestOnly {
public:
    explicit LatestOnly(QObject* guard)
        : m_guard(guard) {}

    template <typename T>
    void run(std::function<T()> job, std::function<void(Outcome<T>)> done) {
        runInBackground<T>(m_guard, std::move(job), ticketed(std::move(done)));
    }

    template <typename T>
    void watch(QFuture<T> future, std::function<void(Outcome<T>)> done) {
        whenReady<T>(m_guard, std::move(future), ticketed(std::move(done)));
    }

    // Drops the results of every load started so far.
    void drop() { ++*m_latest; }

private:
    template <typename T>
    std::function<void(Outcome<T>)> ticketed(std::function<void(Outcome<T>)> done) {
        const quint64 ticket = ++*m_latest;
        return [latest = m_latest, ticket, done = std::move(done)](Outcome<T> outcome) {
            if (*latest == ticket)
                done(std::move(outcome));
        };
    }

    QObject* m_guard;
    std::shared_ptr<quint64> m_latest = std::make_shared<quint64>(0);
};

} // namespace corvant
