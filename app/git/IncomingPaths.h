#pragma once

#include "git/GitResult.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {
class GitService;
}

// The paths that a switch, a merge or a fast-forward is about to write, found by git without
// touching the working tree, so that the ignored-file protection can run before the operation.
// Internal to the engine.
namespace corvant::detail {

struct WrittenPaths {
    QStringList paths;
    std::optional<GitResult> failure; // a run failed; the operation returns it
};

// Everything that replacing HEAD's tree with the tree of `target` writes or removes; every path
// of `target` when the branch has no commit yet.
WrittenPaths pathsWrittenBySwitch(const GitService& service, const QString& repository,
                                  const QString& target);

// What merging `theirs` (a full hash) into HEAD writes: nothing when it is merged already, the
// fast-forward's paths, or the difference between HEAD and the result git's own merge machinery
// computes in memory (conflicted files included). With `fastForwardOnly`, a merge that is no
// fast-forward writes nothing: git refuses it.
WrittenPaths pathsWrittenByMerge(const GitService& service, const QString& repository,
                                 const QString& theirs, bool fastForwardOnly);

// What rebasing HEAD onto `theirs` (a full hash) writes: the switch to `theirs`, then every
// path a local commit changes as it is applied again.
WrittenPaths pathsWrittenByRebase(const GitService& service, const QString& repository,
                                  const QString& theirs);

// The full hash of a commit, or nothing when `revision` names none.
std::optional<QString> resolveCommit(const GitService& service, const QString& repository,
                                     const QString& revision);

} // namespace corvant::detail
