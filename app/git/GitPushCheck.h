#pragma once

#include "git/RepositorySnapshot.h"

#include <QList>

namespace corvant {

// What a forced push of the current branch would do to its upstream, for the question asked
// after a rejected push.
struct GitForcePushCheck {
    // The upstream's commit was once part of the local branch (its reflog reaches it) and is
    // not any more: the branch was rewritten here, by a rollback or an amended commit. False
    // when the upstream holds work the branch never had; then pulling is the way on.
    bool rewritten = false;
    QList<GitCommit> dropped; // upstream commits not in HEAD, newest first, at most droppedShown
    int droppedCount = 0;     // all of them

    static constexpr int droppedShown = 20;

    friend bool operator==(const GitForcePushCheck&, const GitForcePushCheck&) = default;
};

} // namespace corvant
