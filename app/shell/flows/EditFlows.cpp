/*
 * Implements the editing flows: staging, unstaging and discarding lines from a file's diff dialog,
 * discarding one file or every change, undoing the last discard, and amending HEAD. A DiffSession
 * child on each diff dialog holds the change it shows, so commands that receive only a QWidget can
 * recover it through sessionOf. Repository work goes through controller.runAction or
 * runInBackground with the shared GitService. Callbacks hold QPointers to the controller and
 * dialog and return early once either is gone. Discards pass through confirmFeatureAction and then
 * runDiscard, which records what went so undoDiscard can restore it.
 */
#include "shell/flows/EditFlows.h"

#include "git/GitService.h"
#include "shell/flows/CommandTable.h"
#include "shell/state/AppController.h"
#include "shell/state/SettingsFile.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/Plural.h"
#include "ui/widgets/CommandPalette.h"
#include "ui/widgets/ConfirmFeatureAction.h"
#include "views/diff/DiffLine.h"
#include "views/diff/FileDiffDialog.h"
#include "views/diff/FileDiffView.h"

#include <QPointer>
#include <QShortcut>
#include <QTimer>

namespace corvant::flows {

namespace {

// The file a diff dialog shows, kept on the dialog for its commands.
class DiffSession : public QObject {
    Q_OBJECT
public:
    // Parented to the dialog, so it is destroyed along with it.
    DiffSession(const GitChange& shown, QObject* parent)
        : QObject(parent)
        , change(shown) {}
    // Replaced by reloadDiff after each command, so later commands use the file's current status.
    GitChange change;
};

DiffSession* sessionOf(QWidget* parent) {
    // Null for any widget that is not a FileDiffDialog or has no DiffSession as a direct child;
    // callers rely on this to ignore other parents.
    auto* dialog = qobject_cast<FileDiffDialog*>(parent);
    return dialog ? dialog->findChild<DiffSession*>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// The paths a whole-file discard of `change` takes: a rename takes its source back as well.
QStringList discardPaths(const GitChange& change) {
    QStringList paths{change.path};
    // Example: status "R" with oldPath "a.txt" and path "b.txt" gives ["b.txt", "a.txt"]; without
    // an 'R' or without oldPath, only the path is returned.
    if (change.oldPath && change.status.contains(u'R'))
        paths << *change.oldPath;
    return paths;
}

// Where the copies of a discard went, for the status line.
QString discardedStatus(const DiscardRecord& record) {
    QStringList places;
    bool allInTrash = true;
    for (const DiscardedFile& file : record.files) {
        // Files that left no copy are not listed.
        if (file.copy.isEmpty())
            continue;
        places << file.copy;
        // One copy outside the trash is enough to switch to the folder wording.
        allInTrash = allInTrash && file.inTrash;
    }
    if (places.isEmpty())
        return QStringLiteral("changesDiscarded");
    // Example: five copies give the first three, then a "…" line.
    if (places.size() > 3) {
        places = places.mid(0, 3);
        places << QStringLiteral("…");
    }
    return (allInTrash ? QStringLiteral("discardedToTrash") : QStringLiteral("discardedToFolder")) +
           QStringLiteral(":\n") + places.join(u'\n');
}

using DiscardOperation =
    std::function<DiscardOutcome(const GitService& git, const QString& repository)>;

// Runs a discard under the busy flag. Its record becomes the last discard whenever something
// changed (also when a later step failed, so it can still be undone); the status says where
// the copies went.
void runDiscard(AppController& controller, DiscardOperation operation,
                std::function<void(bool)> after = {}) {
    // The GitService is held by shared pointer so the operation lambda keeps it alive for as long
    // as it runs.
    const std::shared_ptr<GitService> git = controller.gitShared();
    // Shared between the operation, which fills it, and the completion, which reads it.
    auto record = std::make_shared<std::optional<DiscardRecord>>();
    QPointer<AppController> self(&controller);
    controller.runAction(
        QStringLiteral("discardingChanges"),
        [git, operation, record](const QString& repository) {
            DiscardOutcome outcome = operation(*git, repository);
            *record = std::move(outcome.record);
            return outcome.result;
        },
        QStringLiteral("changesDiscarded"),
        [self, record, after](bool ok) {
            if (!self)
                return;
            // Recorded whether or not the action succeeded; the where-it-went status is shown only
            // on success.
            if (*record) {
                self->setLastDiscard(*record);
                if (ok)
                    self->showStatus(discardedStatus(**record), false);
            }
            // after runs whenever the controller still exists, even if nothing was recorded.
            if (after)
                after(ok);
        });
}

// Reads the dialog's file again after a command (its status may have changed with it) and
// shows the new diff with the command's outcome.
void reloadDiff(AppController& controller, QPointer<FileDiffDialog> dialog) {
    // A destroyed dialog converts to null here, and sessionOf then returns null.
    DiffSession* session = sessionOf(dialog);
    if (!session || !controller.snapshot())
        return;
    // Captured now, before the background read, so the message shown is the finished command's.
    const QString message = localize(controller.statusMessage(), dialog->locale());
    const bool error = controller.statusIsError();
    std::optional<GitChange> now;
    // The file is looked up by path in the new snapshot; if it is no longer listed (for example,
    // all of its changes were discarded), an empty diff is shown with the message.
    for (const GitChange& change : controller.snapshot()->changes) {
        if (change.path == session->change.path)
            now = change;
    }
    if (!now) {
        dialog->setDiff(GitFileDiff{});
        dialog->view()->setMessage(message, error);
        return;
    }
    // Updated before the read so the next command works on the new status.
    session->change = *now;
    const std::shared_ptr<GitService> git = controller.gitShared();
    const QString repository = controller.snapshot()->path;
    runInBackground<GitFileDiff>(
        dialog, [git, repository, change = *now] { return git->diffFile(repository, change); },
        [dialog, message, error](Outcome<GitFileDiff> diff) {
            if (!dialog)
                return;
            if (diff.ok())
                dialog->setDiff(*diff.value);
            // If the read fails, its error replaces the message and is shown as an error;
            // otherwise the command's message keeps its own error flag.
            dialog->view()->setMessage(diff.ok() ? message : diff.error, !diff.ok() || error);
        });
}

void runLinesAction(AppController& controller, const QString& progress,
                    AppController::Operation operation, const QString& success,
                    std::function<void()> after) {
    // The success flag is ignored: after runs in both cases.
    controller.runAction(progress, std::move(operation), success, [after](bool) {
        if (after)
            after();
    });
}

void showDiffPalette(AppController& controller, FileDiffDialog* dialog) {
    QList<PaletteEntry> entries;
    const QLocale locale = dialog->locale();
    const QLocale english(QLocale::English);
    QPointer<AppController> self(&controller);
    QPointer<FileDiffDialog> guard(dialog);
    // Only commands marked for the diff appear; each is titled in the dialog's locale with its
    // English title as an alias, and shows why it is disabled, if it is.
    for (const Command& command : commands()) {
        if (!command.inDiff)
            continue;
        PaletteEntry entry;
        entry.id = QStringLiteral("diff-command:") + command.id;
        entry.title = commandTitle(command, locale);
        entry.alias = commandTitle(command, english);
        entry.detail = command.shortcutText;
        entry.disabledWhy = disabledReason(command, controller, locale);
        // The command runs only while both the controller and the dialog still exist.
        entry.run = [self, guard, run = command.run] {
            if (self && guard)
                run(*self, guard);
        };
        entries.append(std::move(entry));
    }
    (new CommandPalette(entries, {}, dialog))->open();
}

} // namespace

FileDiffDialog* showFileDiff(AppController& controller, QWidget* parent, const GitChange& change,
                             const GitFileDiff& diff) {
    auto* dialog = new FileDiffDialog(change.path, diff, parent);
    // Attached before any command can run, because every command finds its file through sessionOf.
    new DiffSession(change, dialog);
    QPointer<AppController> self(&controller);
    dialog->enableLineActions();
    QObject::connect(dialog, &FileDiffDialog::lineActionRequested, dialog,
                     [self, dialog](LineAction action) {
                         if (self)
                             runLineCommand(*self, dialog, action);
                     });
    // The command table's diff commands, on this dialog's keys.
    for (const Command& command : commands()) {
        if (!command.inDiff)
            continue;
        for (const QKeySequence& key : command.keys) {
            auto* shortcut = new QShortcut(key, dialog);
            shortcut->setObjectName(QStringLiteral("shortcut-") + command.id);
            shortcut->setContext(Qt::WindowShortcut);
            // A key that cannot act now says why, in the dialog.
            QObject::connect(shortcut, &QShortcut::activated, dialog, [self, dialog, &command] {
                if (!self)
                    return;
                // Checked at the moment the key is pressed, not when the shortcut is created.
                if (command.enabled(*self))
                    command.run(*self, dialog);
                else
                    dialog->view()->setMessage(disabledReason(command, *self, dialog->locale()),
                                               true);
            });
        }
    }
    // Ctrl+Shift+P opens the palette while this dialog's window is active.
    auto* palette = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), dialog);
    palette->setContext(Qt::WindowShortcut);
    QObject::connect(palette, &QShortcut::activated, dialog, [self, dialog] {
        if (self)
            showDiffPalette(*self, dialog);
    });
    dialog->addButton(
        QStringLiteral("discardFileCommand"), ButtonStyle::Tonal,
        [self, dialog] {
            if (self)
                discardDiffFile(*self, dialog);
        },
        false, QStringLiteral("discard-file"));
    dialog->open();
    // The lines have the keys from the start.
    QTimer::singleShot(0, dialog, [dialog] {
        if (!dialog->view()->sections().isEmpty())
            dialog->view()->setCurrent(dialog->view()->sections().first().title, 0);
    });
    return dialog;
}

void runLineCommand(AppController& controller, QWidget* parent, LineAction action) {
    DiffSession* session = sessionOf(parent);
    if (!session || !controller.snapshot())
        return;
    // sessionOf returns non-null only for a FileDiffDialog, so the cast holds.
    auto* dialog = static_cast<FileDiffDialog*>(parent);
    // Busy and missing-selection cases are reported inside the dialog instead of silently doing
    // nothing.
    if (controller.busy()) {
        dialog->view()->setMessage(idleReason(controller, dialog->locale()), true);
        return;
    }
    const std::optional<LineSelection> selection = dialog->view()->lineSelection(action);
    if (!selection) {
        dialog->view()->setMessage(localize(QStringLiteral("chooseLinesFirst"), dialog->locale()),
                                   true);
        return;
    }
    QPointer<AppController> self(&controller);
    QPointer<FileDiffDialog> guard(dialog);
    // The result is not checked, since a missing snapshot and a busy controller were already ruled
    // out above.
    runLineChoice(controller, dialog, session->change, action, *selection, [self, guard] {
        if (self)
            reloadDiff(*self, guard);
    });
}

bool runLineChoice(AppController& controller, QWidget* asking, const GitChange& change,
                   LineAction action, const LineSelection& selection, std::function<void()> done) {
    if (!controller.snapshot() || controller.busy())
        return false;
    // Built from the path, the rename source, the chosen lines and what the diff currently shows.
    const LineChoice choice{change.path, change.oldPath, selection.lines, selection.shown};
    const std::shared_ptr<GitService> git = controller.gitShared();
    // Stage and Unstage run directly and return; Discard leaves the switch and asks for
    // confirmation first.
    switch (action) {
    case LineAction::Stage:
        runLinesAction(
            controller, QStringLiteral("stagingLines"),
            [git, choice](const QString& repository) {
                return git->stageLines(repository, choice);
            },
            QStringLiteral("linesStaged"), std::move(done));
        return true;
    case LineAction::Unstage:
        runLinesAction(
            controller, QStringLiteral("unstagingLines"),
            [git, choice](const QString& repository) {
                return git->unstageLines(repository, choice);
            },
            QStringLiteral("linesUnstaged"), std::move(done));
        return true;
    case LineAction::Discard:
        break;
    }
    QPointer<AppController> self(&controller);
    // Without an asking widget, the default locale is used for the count phrase.
    const QLocale locale = asking ? asking->locale() : QLocale();
    confirmFeatureAction(
        asking, QStringLiteral("discardChangesQuestion"), QStringLiteral("discardCopyNote"),
        QStringLiteral("discardConfirm"),
        [self, choice, done](bool yes) {
            // When declined, or when the controller is gone, nothing runs and done is never
            // called.
            if (!yes || !self)
                return;
            runDiscard(
                *self,
                [choice](const GitService& git, const QString& repository) {
                    // Copies of the discarded lines go to the configured discard folder.
                    return git.discardLines(repository, choice, SettingsFile::discardedFolder());
                },
                [done](bool) {
                    if (done)
                        done();
                });
        },
        change.path + u'\n' + counted(selection.changedLines, phrase::linesToDiscard, locale));
    return true;
}

void discardDiffFile(AppController& controller, QWidget* parent) {
    DiffSession* session = sessionOf(parent);
    if (!session)
        return;
    auto* dialog = static_cast<FileDiffDialog*>(parent);
    QPointer<AppController> self(&controller);
    QPointer<FileDiffDialog> guard(dialog);
    confirmDiscardFile(controller, dialog, session->change,
                       changedLineCount(dialog->view()->sections()), [self, guard](bool) {
                           if (self)
                               reloadDiff(*self, guard);
                       });
}

KeyboardDialog* confirmDiscardFile(AppController& controller, QWidget* parent,
                                   const GitChange& change, int changedLines,
                                   std::function<void(bool)> done) {
    // Conflicted files are refused; the null return tells the caller no dialog was opened.
    if (!controller.snapshot() || controller.busy() || change.conflicted())
        return nullptr;
    // Paths, including a rename's source, are fixed now and captured by value for the
    // confirmation.
    const QStringList paths = discardPaths(change);
    const QLocale locale = parent ? parent->locale() : QLocale();
    QPointer<AppController> self(&controller);
    return confirmFeatureAction(
        parent, QStringLiteral("discardChangesQuestion"), QStringLiteral("discardCopyNote"),
        QStringLiteral("discardConfirm"),
        [self, paths, done](bool yes) {
            if (!yes || !self)
                return;
            runDiscard(
                *self,
                [paths](const GitService& git, const QString& repository) {
                    return git.discardFiles(repository, paths, SettingsFile::discardedFolder());
                },
                done);
        },
        change.path + u'\n' + counted(changedLines, phrase::linesToDiscard, locale));
}

void discardChange(AppController& controller, QWidget* parent, const GitChange& change) {
    // Needs a parent to ask over; the diff is read only to count its lines for the question.
    if (!controller.snapshot() || controller.busy() || change.conflicted() || !parent)
        return;
    const std::shared_ptr<GitService> git = controller.gitShared();
    const QString repository = controller.snapshot()->path;
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    runInBackground<GitFileDiff>(
        parent, [git, repository, change] { return git->diffFile(repository, change); },
        [self, view, change](Outcome<GitFileDiff> diff) {
            if (!self || !view)
                return;
            if (!diff.ok()) {
                self->showStatus(diff.error, true);
                return;
            }
            // confirmDiscardFile checks busy and snapshot again, because either may have changed
            // while the diff was being read.
            confirmDiscardFile(*self, view, change,
                               changedLineCount(fileDiffSections(*diff.value)));
        });
}

KeyboardDialog* confirmDiscardAll(AppController& controller, QWidget* parent) {
    const auto& snapshot = controller.snapshot();
    // Nothing is offered when there are no changes or when any file is in conflict.
    if (!snapshot || controller.busy() || snapshot->changes.isEmpty() || snapshot->hasConflicts())
        return nullptr;
    QStringList paths;
    QStringList listed;
    for (const GitChange& change : snapshot->changes) {
        paths << discardPaths(change);
        // Each listed line is the trimmed status and the path, for example "M src/a.cpp".
        listed << change.status.trimmed() + u' ' + change.path;
    }
    const QLocale locale = parent ? parent->locale() : QLocale();
    QPointer<AppController> self(&controller);
    return confirmFeatureAction(
        parent, QStringLiteral("discardChangesQuestion"), QStringLiteral("discardCopyNote"),
        QStringLiteral("discardConfirm"),
        [self, paths](bool yes) {
            if (!yes || !self)
                return;
            runDiscard(*self, [paths](const GitService& git, const QString& repository) {
                return git.discardFiles(repository, paths, SettingsFile::discardedFolder());
            });
        },
        counted(snapshot->changes.size(), phrase::filesChanged, locale) + QStringLiteral(":\n") +
            listed.join(u'\n'));
}

bool canUndoDiscard(const AppController& controller) {
    // A discard made in another repository is not offered for undo.
    return controller.snapshot() && !controller.busy() && controller.lastDiscard() &&
           controller.lastDiscard()->repository == controller.snapshot()->path;
}

void undoDiscard(AppController& controller) {
    if (!canUndoDiscard(controller))
        return;
    const std::shared_ptr<GitService> git = controller.gitShared();
    // Copied so the action restores exactly this record, even if the last discard changes later.
    const DiscardRecord record = *controller.lastDiscard();
    QPointer<AppController> self(&controller);
    controller.runAction(
        QStringLiteral("restoringDiscarded"),
        [git, record](const QString&) { return git->undoDiscard(record); },
        QStringLiteral("discardRestored"),
        [self, record](bool ok) {
            // Cleared only if the last discard is still the one restored; a newer discard recorded
            // in the meantime stays.
            if (self && ok && self->lastDiscard() == record)
                self->setLastDiscard(std::nullopt);
        });
}

bool amending(const AppController& controller) {
    const CommitDraftText& draft = controller.commitText();
    // The amend flag counts only when it was set for the repository that is open now.
    return draft.amend && controller.snapshot() &&
           draft.amendRepository == controller.snapshot()->path;
}

void toggleAmend(AppController& controller) {
    // Turning amend off works even while busy or with no repository open.
    if (controller.commitText().amend) {
        controller.setAmend(std::nullopt);
        return;
    }
    if (!controller.snapshot() || controller.busy())
        return;
    const std::shared_ptr<GitService> git = controller.gitShared();
    const QString repository = controller.snapshot()->path;
    QPointer<AppController> self(&controller);
    runInBackground<AmendState>(
        &controller, [git, repository] { return git->amendState(repository); },
        [self, repository](Outcome<AmendState> head) {
            if (!self)
                return;
            if (!head.ok()) {
                self->showStatus(head.error, true);
                return;
            }
            // Applied only if the same repository is still open; otherwise the result is dropped.
            if (self->snapshot() && self->snapshot()->path == repository)
                self->setAmend(*head.value);
        });
}

KeyboardDialog* confirmAmend(QWidget* parent, const AmendState& head,
                             std::function<void(bool)> done) {
    const QLocale locale = parent ? parent->locale() : QLocale();
    std::optional<QString> detail;
    // A published merge gets both warnings: the published one as the main note and the merge one
    // as detail. A merge that is not published gets only the merge warning.
    if (head.published && head.merge)
        detail = localize(QStringLiteral("amendMergeWarning"), locale);
    return confirmFeatureAction(parent, QStringLiteral("amendLastCommit"),
                                head.published ? QStringLiteral("amendPublishedWarning")
                                               : QStringLiteral("amendMergeWarning"),
                                QStringLiteral("amendAnyway"), std::move(done), detail);
}

void commitOrAmend(AppController& controller, QWidget* parent) {
    // Without amend, this is an ordinary commit of the staged changes.
    if (!amending(controller)) {
        controller.commit();
        return;
    }
    const QString message = controller.commitText().text.trimmed();
    // An empty trimmed message does nothing.
    if (message.isEmpty() || controller.busy() || !controller.snapshot())
        return;
    const std::shared_ptr<GitService> git = controller.gitShared();
    const QString repository = controller.snapshot()->path;
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    // Deferred so it can run either at once or after confirmation; amend mode is switched off only
    // after a successful amend.
    const auto amend = [self, git, message] {
        if (!self)
            return;
        self->runAction(
            QStringLiteral("amendingCommit"),
            [git, message](const QString& path) { return git->amendCommit(path, message); },
            QStringLiteral("commitAmended"),
            [self](bool ok) {
                if (self && ok)
                    self->setAmend(std::nullopt);
            });
    };
    // What amending rewrites is read again now: HEAD may have been pushed since.
    runInBackground<AmendState>(
        &controller, [git, repository] { return git->amendState(repository); },
        [self, view, amend](Outcome<AmendState> head) {
            if (!self)
                return;
            if (!head.ok()) {
                self->showStatus(head.error, true);
                return;
            }
            // Confirmation is asked only for a published commit or a merge; otherwise the amend
            // runs at once.
            if (head.value->published || head.value->merge)
                confirmAmend(view, *head.value, [amend](bool yes) {
                    if (yes)
                        amend();
                });
            else
                amend();
        });
}

} // namespace corvant::flows

#include "EditFlows.moc"
