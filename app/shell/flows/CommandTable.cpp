#include "shell/flows/CommandTable.h"

#include "git/GitService.h"
#include "shell/flows/CommandFlows.h"
#include "shell/state/AppController.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "views/diff/FileDiffDialog.h"
#include "views/graph/BranchGraphDialog.h"

#include <QPointer>

#include <algorithm>

namespace corvant::flows {

namespace {

bool idleWithRepository(const AppController& controller) {
    return controller.snapshot().has_value() && !controller.busy();
}

bool always(const AppController&) {
    return true;
}

// A command that runs one git operation through the action runner: progress, result, reload.
std::function<void(AppController&, QWidget*)>
action(QString progress, GitResult (GitService::*operation)(const QString&) const,
       QString success = QStringLiteral("done")) {
    return [progress, operation, success](AppController& controller, QWidget*) {
        const std::shared_ptr<GitService> git = controller.gitShared();
        controller.runAction(
            progress,
            [git, operation](const QString& repository) { return ((*git).*operation)(repository); },
            success);
    };
}

QList<QKeySequence> withCommandKey(Qt::Key key) {
    return {QKeySequence(Qt::CTRL | key), QKeySequence(Qt::META | key)};
}

QList<Command> buildTable() {
    using C = ShellCommands;
    return {
        // With keys, in the order the keyboard help lists them.
        {QStringLiteral("openRepository"), QStringLiteral("openRepositoryShortcut"),
         QStringLiteral("Ctrl / ⌘ + O"), withCommandKey(Qt::Key_O), &C::openFolder,
         [](const AppController& c) { return !c.busy(); },
         [](AppController& c, QWidget* parent) { c.pickRepository(parent); }},
        {QStringLiteral("refresh"), QStringLiteral("refreshRepositoryShortcut"),
         QStringLiteral("Ctrl / ⌘ + R"), withCommandKey(Qt::Key_R), &C::refresh, always,
         [](AppController& c, QWidget*) { c.refresh(); }},
        {QStringLiteral("focusCommitMessage"),
         QStringLiteral("focusCommitShortcut"),
         QStringLiteral("Ctrl / ⌘ + M"),
         withCommandKey(Qt::Key_M),
         &C::focusCommitMessage,
         [](const AppController& c) { return c.snapshot().has_value(); },
         {}},
        {QStringLiteral("commit"), QStringLiteral("createCommit"),
         QStringLiteral("Ctrl / ⌘ + Enter"),
         withCommandKey(Qt::Key_Return) + withCommandKey(Qt::Key_Enter), &C::commit, canCommit,
         [](AppController& c, QWidget*) { c.commit(); }},
        {QStringLiteral("help"),
         QStringLiteral("keyboardShortcuts"),
         {},
         {QKeySequence(Qt::Key_F1)},
         &C::help,
         always,
         {}},
        {QStringLiteral("errorLog"), QStringLiteral("errorLog"), {}, {}, &C::errorLog, always, {}},

        // The working tree and the remote.
        {QStringLiteral("stageAll"),
         QStringLiteral("stageAll"),
         {},
         {},
         &C::stageAll,
         idleWithRepository,
         action(QStringLiteral("stagingChanges"), &GitService::stageAll,
                QStringLiteral("changesStaged"))},
        {QStringLiteral("unstageAll"),
         QStringLiteral("unstageAll"),
         {},
         {},
         &C::unstageAll,
         idleWithRepository,
         action(QStringLiteral("unstagingChanges"), &GitService::unstageAll,
                QStringLiteral("indexCleared"))},
        {QStringLiteral("fetch"),
         QStringLiteral("Fetch"),
         {},
         {},
         &C::fetch,
         idleWithRepository,
         action(QStringLiteral("fetchingUpdates"), &GitService::fetch,
                QStringLiteral("updatesFetched"))},
        {QStringLiteral("pull"),
         QStringLiteral("Pull"),
         {},
         {},
         &C::pull,
         idleWithRepository,
         action(QStringLiteral("pullingChanges"), &GitService::pull,
                QStringLiteral("branchUpdated"))},
        {QStringLiteral("push"),
         QStringLiteral("Push"),
         {},
         {},
         &C::push,
         idleWithRepository,
         [](AppController& c, QWidget* parent) { push(c, parent); }},
        {QStringLiteral("stash"),
         QStringLiteral("Stash"),
         {},
         {},
         &C::stash,
         idleWithRepository,
         [](AppController& c, QWidget* parent) { showStashDialog(c, parent); }},

        // Branches, merge, revert, tags, history.
        {QStringLiteral("merge"),
         QStringLiteral("mergeBranch"),
         {},
         {},
         &C::merge,
         idleWithRepository,
         [](AppController& c, QWidget* parent) { showMergeDialog(c, parent); }},
        {QStringLiteral("completeMerge"),
         QStringLiteral("Завершить слияние"),
         {},
         {},
         &C::completeMerge,
         idleWithRepository,
         [](AppController& c, QWidget* parent) {
             const QLocale loc = parent ? parent->locale() : QLocale();
             const std::shared_ptr<GitService> git = c.gitShared();
             c.runAction(
                 setupText(loc, QStringLiteral("Завершаю слияние…"),
                           QStringLiteral("Завершую злиття…"), QStringLiteral("Completing merge…")),
                 [git](const QString& repository) { return git->continueMerge(repository); },
                 setupText(loc, QStringLiteral("Слияние завершено"),
                           QStringLiteral("Злиття завершено"), QStringLiteral("Merge completed")));
         }},
        {QStringLiteral("abortMerge"),
         QStringLiteral("abortMerge"),
         {},
         {},
         &C::abortMerge,
         idleWithRepository,
         [](AppController& c, QWidget* parent) { confirmAbortMerge(c, parent); }},
        {QStringLiteral("continueRevert"),
         QStringLiteral("continueRevert"),
         {},
         {},
         &C::continueRevert,
         idleWithRepository,
         action(QStringLiteral("operationRunning"), &GitService::continueRevert)},
        {QStringLiteral("abortRevert"),
         QStringLiteral("abortRevert"),
         {},
         {},
         &C::abortRevert,
         idleWithRepository,
         [](AppController& c, QWidget* parent) { confirmAbortRevert(c, parent); }},
        {QStringLiteral("newBranch"),
         QStringLiteral("create"),
         {},
         {},
         &C::newBranch,
         idleWithRepository,
         [](AppController& c, QWidget* parent) { showBranchDialog(c, parent); }},
        {QStringLiteral("graph"),
         QStringLiteral("openBranchGraph"),
         {},
         {},
         &C::graph,
         idleWithRepository,
         [](AppController& c, QWidget* parent) {
             (new BranchGraphDialog(*c.snapshot(), c.deletedBranches(), parent))->open();
         }},
        {QStringLiteral("createTag"),
         QStringLiteral("createTag"),
         {},
         {},
         &C::createTag,
         idleWithRepository,
         [](AppController& c, QWidget* parent) { showCreateTagDialog(c, parent); }},
        {QStringLiteral("publishTag"),
         QStringLiteral("pushTag"),
         {},
         {},
         &C::publishTag,
         idleWithRepository,
         [](AppController& c, QWidget* parent) { showPublishTagDialog(c, parent); }},
        {QStringLiteral("history"),
         QStringLiteral("openHistory"),
         {},
         {},
         &C::history,
         idleWithRepository,
         [](AppController& c, QWidget* parent) { showHistoryDialog(c, parent); }},
    };
}

} // namespace

const QList<Command>& commands() {
    static const QList<Command> table = buildTable();
    return table;
}

const Command* findCommand(QStringView id) {
    const QList<Command>& table = commands();
    const auto found = std::find_if(table.cbegin(), table.cend(),
                                    [id](const Command& command) { return command.id == id; });
    return found == table.cend() ? nullptr : &*found;
}

bool canCommit(const AppController& controller) {
    const auto& snapshot = controller.snapshot();
    if (!snapshot || controller.busy() || snapshot->hasConflicts() || snapshot->revertInProgress)
        return false;
    return std::any_of(snapshot->changes.cbegin(), snapshot->changes.cend(),
                       [](const GitChange& change) { return change.staged(); });
}

ShellCommands bindCommands(AppController& controller, QWidget* parent) {
    ShellCommands bound;
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    for (const Command& command : commands()) {
        if (!command.slot || !command.run)
            continue;
        bound.*command.slot = [self, view, enabled = command.enabled, run = command.run] {
            if (self && enabled(*self))
                run(*self, view);
        };
    }

    // Commands that take what the user picked.
    AppController* c = &controller;
    bound.openRecent = [c](const QString& path) { c->openRepository(path, true); };
    bound.removeRecent = [c](const QString& path) { c->removeRecentRepository(path); };
    bound.toggleStage = [c](const GitChange& change, bool stage) {
        c->toggleFileStage(change, stage);
    };
    bound.checkout = [c](const QString& name) { checkout(*c, name); };
    bound.deleteBranch = [c, view](const QString& name) { confirmDeleteBranch(*c, view, name); };
    bound.openDiff = [c, view](const GitChange& change) { openDiff(*c, view, change); };
    return bound;
}

} // namespace corvant::flows
