#pragma once

#include "tiling/model/TilingLayout.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace corvant {

struct PaneContext;

// The questions the workspace asks before a change that closes windows or loses content.
enum class WorkspaceConfirmation { Join, Reset, DiscardClosedScratchpads };

// What the application lends the workspace: where its layout is kept, the commands its toolbar
// and keys start, and the little state it reads. Every member may be unset: a missing command is
// disabled, a missing question is answered no.
struct WorkspaceOptions {
    // Keeps the edited layout in the application's state and saves the settings.
    std::function<void(const TilingLayout&)> saveLayout;
    // Whether a repository operation is running.
    std::function<bool()> busy;
    // Asks the user; `done` gets true only for the confirming answer.
    std::function<void(WorkspaceConfirmation, std::function<void(bool)> done)> confirm;
    // Toolbar commands by toolbar name: settings, open, init, clone, search, newBranch, refresh,
    // errorLog, pull, push, fetch.
    QHash<QString, std::function<void()>> commands;
    // Notes and photo windows that hold content, in the order they were made.
    std::function<QStringList()> scratchpads;
    std::function<void(const QString& id)> discardScratchpad;
    // A duplicated notes or photo window starts as a copy of its source.
    std::function<void(const QString& from, const QString& to)> copyScratchpad;
    // Whether a conflict editor is loading or saving (its window then stays open).
    std::function<bool()> conflictEditorBusy;
    // The application's commit message, which the window "changes" edits.
    std::function<QString()> commitMessage;
    // What the windows' panes work with; unset, every window shows a placeholder.
    std::shared_ptr<PaneContext> panes;
};

} // namespace corvant
