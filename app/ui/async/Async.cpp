/*
 * Supplies the thread pool for UI-started background jobs and turns a job's exception into a
 * user-facing message.
 */
#include "ui/async/Async.h"

#include "git/GitError.h"

#include <QException>

namespace corvant {

QThreadPool* backgroundPool() {
    // Made once, on first call, and never deleted: up to 16 threads, each idle thread ending after
    // 30 seconds.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(16);
        p->setExpiryTimeout(30000);
        return p;
    }();
    return pool;
}

QString loadFailureMessage(std::exception_ptr error) {
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const QUnhandledException& wrapped) {
        if (wrapped.exception())
            return loadFailureMessage(wrapped.exception());
    } catch (const GitError& failure) {
        return failure.message();
    } catch (const std::exception& failure) {
        return QString::fromLocal8Bit(failure.what());
    } catch (...) {
    }
    return QStringLiteral("theCommandFailed");
}

} // namespace corvant
