/*
 * Wraps a patch loader so the caller always gets a valid future. A missing loader, an invalid
 * future or a thrown exception each become an already-finished future that carries the exception.
 * loadFailureMessage turns such an exception back into the text to show.
 */
#include "shell/ObservePatch.h"

#include "git/GitError.h"

#include <QException>
#include <QPromise>

namespace corvant {

namespace {

QFuture<GitPatch> failed(std::exception_ptr error) {
    QPromise<GitPatch> promise;
    QFuture<GitPatch> future = promise.future();
    promise.start();
    // setException has to come between start and finish, so the returned future is finished and
    // rethrows the error when its result is read.
    promise.setException(error);
    promise.finish();
    return future;
}

} // namespace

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
    // Reached for a null pointer, an empty wrapper or any other exception type.
    return QStringLiteral("theCommandFailed");
}

QFuture<GitPatch> observePatch(const PatchLoader& loader) {
    if (!loader)
        return failed(std::make_exception_ptr(GitError(QStringLiteral("theCommandFailed"))));
    try {
        QFuture<GitPatch> future = loader();
        if (!future.isValid())
            return failed(std::make_exception_ptr(GitError(QStringLiteral("theCommandFailed"))));
        return future;
    } catch (...) {
        return failed(std::current_exception());
    }
}

} // namespace corvant
