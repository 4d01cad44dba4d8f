/*
 * Turns a patch loader into a future that either comes from the loader or has already failed, so a
 * missing loader, an invalid future or a thrown exception all reach the reader as a failed future.
 */
#include "ui/async/ObservePatch.h"

#include "git/GitError.h"

#include <QPromise>

namespace corvant {

namespace {

// Starting, setting the exception and finishing leave the future finished, so reading its result
// rethrows `error`.
QFuture<GitPatch> failed(std::exception_ptr error) {
    QPromise<GitPatch> promise;
    QFuture<GitPatch> future = promise.future();
    promise.start();
    promise.setException(error);
    promise.finish();
    return future;
}

} // namespace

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
