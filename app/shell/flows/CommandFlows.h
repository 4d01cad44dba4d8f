#pragma once

// The repository commands that ask before they run: each checks its preconditions, opens its
// dialog on `parent` (non-blocking) and, when the user confirms, runs the git operation through
// the controller's action runner. A cancelled dialog changes nothing. The dialog opened, if any,
// is returned; it deletes itself when closed.

#include "git/RepositorySnapshot.h"

#include <QString>

#include <functional>

class QWidget;

namespace corvant {

class AppController;
class CommitDetailsDialog;
class BranchGraphDialog;
class CommitHistoryDialog;
class KeyboardDialog;
class StashDialog;

namespace flows {

// Switches to another local branch.
void checkout(AppController& controller, const QString& branch);
// Opens the diff of a changed file; a conflicted file goes to the conflict resolver instead.
void openDiff(AppController& controller, QWidget* parent, const GitChange& change);
// Merges another local branch, or a remote-tracking one, into the current one.
KeyboardDialog* showMergeDialog(AppController& controller, QWidget* parent);
// Creates a branch from HEAD and switches to it.
KeyboardDialog* showBranchDialog(AppController& controller, QWidget* parent);
// Deletes a local branch and records it as a deleted-branch event.
KeyboardDialog* confirmDeleteBranch(AppController& controller, QWidget* parent,
                                    const QString& branch);
// Creates an annotated tag on HEAD.
KeyboardDialog* showCreateTagDialog(AppController& controller, QWidget* parent);
// Pushes one tag to a chosen remote.
KeyboardDialog* showPublishTagDialog(AppController& controller, QWidget* parent);
KeyboardDialog* confirmAbortMerge(AppController& controller, QWidget* parent);
KeyboardDialog* confirmAbortRevert(AppController& controller, QWidget* parent);
// Moves the current branch back to `commit`. When `parent` lies inside a dialog, that dialog
// is closed once the user confirms.
KeyboardDialog* confirmRollback(AppController& controller, QWidget* parent,
                                const GitCommit& commit);
// Reverts `commit` after loading its details; a merge commit needs its mainline parent chosen.
// `showChanges(commit hash, parent index)`, when given, opens the commit's changes against that
// parent. When `parent` lies inside a dialog, that dialog is closed once the user confirms.
void confirmRevert(AppController& controller, QWidget* parent, const GitCommit& commit,
                   std::function<void(const QString& hash, int parentIndex)> showChanges = {});
// The current branch's history. Revert and rollback are offered only when the working tree is
// clean and no merge or revert is in progress. Null without an open repository.
CommitHistoryDialog* showHistoryDialog(AppController& controller, QWidget* parent);
// The branch graph of the open repository, which loads deeper rows as the user scrolls.
BranchGraphDialog* showGraphDialog(AppController& controller, QWidget* parent);
// The changes of the commit `hash` against its parent at `parentIndex`. Null without an open
// repository.
CommitDetailsDialog* showCommitDetails(AppController& controller, QWidget* parent,
                                       const GitCommit& commit, int parentIndex = 0);
// Saves, lists and restores stash entries; each operation runs through the action runner.
// Null without an open repository or while an operation runs.
StashDialog* showStashDialog(AppController& controller, QWidget* parent);
// Pushes the current branch; a rejection because the remote branch has commits that are not
// local offers to replace the remote history with --force-with-lease.
void push(AppController& controller, QWidget* parent);

// Whether a push error says the remote branch is not an ancestor of the local one.
bool isNonFastForwardError(const QString& text);

} // namespace flows

} // namespace corvant
