#pragma once

// Everyday editing: staging, unstaging and discarding lines of a file's diff, discarding whole
// files (their bytes go to the trash first) and undoing the last discard, amending the last
// commit. Each acts through the controller's action runner; a confirmation comes first where
// something is discarded or published history would be rewritten.

#include "git/AmendState.h"
#include "git/RepositorySnapshot.h"
#include "views/diff/LineSelection.h"

#include <functional>

class QWidget;

namespace corvant {

class AppController;
class FileDiffDialog;
class KeyboardDialog;
struct GitFileDiff;

namespace flows {

// The diff of a changed file with its line commands: a section's buttons, the keys of the
// command table's diff commands and Ctrl+Shift+P for a palette of them; "Discard file" among the
// dialog's buttons. After each command the diff is read again.
FileDiffDialog* showFileDiff(AppController& controller, QWidget* parent, const GitChange& change,
                             const GitFileDiff& diff);

// Runs `action` on what the diff dialog `parent` has chosen (selected lines, else the hunk at the
// cursor); a discard asks first. Nothing happens for another parent.
void runLineCommand(AppController& controller, QWidget* parent, LineAction action);
// Runs `action` on `selection` of the file `change`; a discard asks first, over `asking`. `done`
// runs once the repository was read again after the command (the status line then says how it
// went), and not at all when nothing ran (refused, or not confirmed). False when nothing can
// start now: no repository, or another command runs.
bool runLineChoice(AppController& controller, QWidget* asking, const GitChange& change,
                   LineAction action, const LineSelection& selection, std::function<void()> done);
// Discards the whole file of the diff dialog `parent`, after a confirmation.
void discardDiffFile(AppController& controller, QWidget* parent);

// Confirmations that name what goes, then the discard; the dialog is returned. `changedLines`:
// the added and removed lines of the file's diff, as the question counts them.
KeyboardDialog* confirmDiscardFile(AppController& controller, QWidget* parent,
                                   const GitChange& change, int changedLines,
                                   std::function<void(bool)> done = {});
KeyboardDialog* confirmDiscardAll(AppController& controller, QWidget* parent);
// Reads the file's diff to count its lines, then confirmDiscardFile.
void discardChange(AppController& controller, QWidget* parent, const GitChange& change);

// Whether the last discard belongs to the open repository and nothing runs.
bool canUndoDiscard(const AppController& controller);
void undoDiscard(AppController& controller);

// Whether "amend last commit" is on for the open repository.
bool amending(const AppController& controller);
// Switches it on (reading HEAD's message and what amending would rewrite) or off.
void toggleAmend(AppController& controller);
// Commits the staged changes, or, while amending, replaces HEAD (asking first when HEAD is
// published or a merge).
void commitOrAmend(AppController& controller, QWidget* parent);
// The question asked before amending a published commit or a merge.
KeyboardDialog* confirmAmend(QWidget* parent, const AmendState& head,
                             std::function<void(bool)> done);

} // namespace flows
} // namespace corvant
