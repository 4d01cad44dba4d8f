#pragma once

#include "git/GitStashRecords.h"
#include "git/RepositorySnapshot.h"

#include <QHash>
#include <QString>

#include <optional>

namespace corvant {

// What one Git tool window remembers while its frame is rebuilt, scrolled away or moved: its
// selections, its two texts and its scroll positions. Cached loads are dropped by release();
// selections and texts stay.
struct PaneMemory {
    std::optional<GitChange> change; // the working-tree file a diff window shows
    std::optional<QString> conflictPath;
    std::optional<GitCommit> commit; // shown by a diff window, highlighted in a history window
    std::optional<QString> commitFilePath;
    int commitFileIndex = 0;
    std::optional<QString> stashLabel;
    std::optional<GitStash> stash;
    int historyLimit = 100;
    bool historyHasMore = true;
    // Moves on at every release, so that a load started before it is ignored when it ends.
    int generation = 0;
    QString stashMessage;
    QString commitMessage;
    // Scroll positions by name ("vertical-<id>", "history-<id>" …).
    QHash<QString, int> scrollState;

    void release() { ++generation; }
};

} // namespace corvant
