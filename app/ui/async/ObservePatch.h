#pragma once

#include "git/CommitRecords.h"
#include "ui/async/Async.h"

#include <QFuture>

#include <exception>

#include <functional>

namespace corvant {

// Starts a patch load. The loader returns the pending patch (typically a QtConcurrent::run of a
// GitService read); it must not run git on the UI thread.
using PatchLoader = std::function<QFuture<GitPatch>()>;

// Runs the loader at once and returns its pending patch. A loader that throws, or returns no
// future, gives a future that has already failed with that error, so whoever reads the result
// sees the failure and nothing escapes unobserved.
QFuture<GitPatch> observePatch(const PatchLoader& loader);

} // namespace corvant
