#pragma once

#include "git/GitError.h"

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent>

#include <functional>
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

// Runs `job` on a background thread and hands its outcome to `done` on the thread of `context`.
// If `context` is destroyed first, `done` is not called. `job` must not touch `context`.
template <typename T>
void runInBackground(QObject* context, std::function<T()> job,
                     std::function<void(Outcome<T>)> done) {
    auto* watcher = new QFutureWatcher<Outcome<T>>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        Outcome<T> outcome = watcher->result();
        watcher->deleteLater();
        done(std::move(outcome));
    });
    watcher->setFuture(QtConcurrent::run(backgroundPool(), [job = std::move(job)]() -> Outcome<T> {
        try {
            return Outcome<T>{job(), {}};
        } catch (const GitError& error) {
            return Outcome<T>{std::nullopt, error.message()};
        } catch (const std::exception& error) {
            return Outcome<T>{std::nullopt, QString::fromLocal8Bit(error.what())};
        }
    }));
}

} // namespace corvant
