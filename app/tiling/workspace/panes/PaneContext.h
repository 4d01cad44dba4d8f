#pragma once

#include "git/DeletedBranchEvent.h"
#include "git/GitStashRecords.h"
#include "git/RepositorySnapshot.h"
#include "views/diff/LineSelection.h"
#include "views/stash/StashDialog.h"

#include <QString>

#include <functional>
#include <memory>

namespace corvant {

class GitService;
class Pickers;
class ScratchpadStore;

// What the application lends the panes of the workspace: the Git service, the commands the
// classic screen also runs, and where failures go. Every command may be unset; a pane then
// leaves the control that would run it disabled.
struct PaneContext {
    std::shared_ptr<const GitService> git;

    // Working tree.
    std::function<void(const GitChange&, bool stage)> toggleStage;
    std::function<void()> stageAll;
    std::function<void()> unstageAll;
    // The application's own commit message (edited in the window "changes").
    std::function<QString()> commitMessage;
    std::function<void(const QString&)> setCommitMessage;
    // Commits the application's message.
    std::function<void()> commit;
    // Commits `message`; returns false when it cannot start now. `done` hears success.
    std::function<bool(const QString& message, std::function<void(bool)> done)> commitDraft;

    // Line commands of the diff window, as in the file diff dialog: `lineAction` runs `action` on
    // `selection` of `change`, `discardFile` discards the whole file (`changedLines` as the
    // question counts them); a discard asks first, over `asking`. `done` hears the status the
    // command left (a catalogue key or git's message) and whether it is an error, once the
    // repository was read again; it is not called when nothing ran. Each returns why it cannot
    // start now, or an empty text.
    using LineDone = std::function<void(const QString& status, bool error)>;
    std::function<QString(QWidget* asking, const GitChange& change, LineAction action,
                          const LineSelection& selection, LineDone done)>
        lineAction;
    std::function<QString(QWidget* asking, const GitChange& change, int changedLines,
                          LineDone done)>
        discardFile;

    // Branches and tags.
    std::function<void(const QString&)> checkout;
    std::function<void(const QString&)> deleteBranch;
    std::function<void()> newBranch;
    std::function<void()> merge;
    std::function<void()> createTag;
    std::function<void()> publishTag;
    // Branches deleted from within the program in the open repository, for the graph; and the
    // commits they left, which a walk of the graph of `repository` starts from as well.
    std::function<QList<DeletedBranchEvent>()> deletedBranches;
    std::function<QStringList(const QString& repository)> graphRevisions;

    // Commit actions offered in the history.
    std::function<void(const GitCommit&)> revertCommit;
    std::function<void(const GitCommit&)> rollbackCommit;

    // Stash operations run through the application's runner.
    StashDialog::ActionRunner stashRunner;
    // Reloads the repository (after a conflict was resolved).
    std::function<void()> refresh;

    // A failure for the recent-error log, already prefixed with the window's title.
    std::function<void(const QString&)> reportError;

    // Notes and photos; shared by every workspace of the run.
    std::shared_ptr<ScratchpadStore> scratchpads;
    // The system's file picker for photos.
    Pickers* pickers = nullptr;
    // Asks whether to discard the closed scratchpads; `done` hears the answer.
    std::function<void(std::function<void(bool)> done)> confirmDiscard;
};

} // namespace corvant
