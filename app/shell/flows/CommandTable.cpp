/*
 * Builds the command table once and derives from it everything that needs commands: lookup by id,
 * localised titles, key hints on buttons, disabled reasons and a bound ShellCommands. Each Command
 * row carries an id, a title key, shortcut text, key sequences, an optional ShellCommands field,
 * an enabled rule and a run function, so a new row shows up in the keyboard help and the window
 * shortcuts, and in the bound commands when it has a slot. Enabled rules read only the
 * controller's snapshot and busy flag. bindCommands checks them again each time a bound command
 * fires, so a command that was enabled when bound can still do nothing later.
 */
#include "shell/flows/CommandTable.h"

#include "git/GitService.h"
#include "shell/flows/CloneFlows.h"
#include "shell/flows/CommandFlows.h"
#include "shell/flows/EditFlows.h"
#include "shell/flows/InitFlows.h"
#include "shell/flows/PullFlows.h"
#include "shell/flows/SequenceFlows.h"
#include "shell/flows/SettingsFlow.h"
#include "shell/state/AppController.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "views/diff/FileDiffDialog.h"
#include "views/graph/BranchGraphDialog.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>

#include <algorithm>

namespace corvant::flows {

namespace {

// The shared rule for most repository commands: a snapshot is loaded and no other operation is
// running. The amend, discard, merge and revert rules start with it, so their later snapshot->
// reads only happen on a loaded snapshot.
bool idleWithRepository(const AppController& controller) {
    return controller.snapshot().has_value() && !controller.busy();
}

// Enabled rule for commands that need neither a repository nor an idle controller, such as
// refresh, help, the error log and settings.
bool always(const AppController&) {
    return true;
}

// A command that runs one git operation through the action runner: progress, result, reload.
std::function<void(AppController&, QWidget*)>
action(QString progress, GitResult (GitService::*operation)(const QString&) const,
       QString success = QStringLiteral("done")) {
    // The progress text, success text and member pointer are copied into the returned command. The
    // GitService is fetched only when the command runs, and the inner lambda holds it by
    // shared_ptr, so the service stays alive as long as runAction keeps the operation. Example:
    // the fetch row runs git->fetch(repository) with fetchingUpdates as progress text and
    // updatesFetched as result text.
    return [progress, operation, success](AppController& controller, QWidget*) {
        const std::shared_ptr<GitService> git = controller.gitShared();
        controller.runAction(
            progress,
            [git, operation](const QString& repository) { return ((*git).*operation)(repository); },
            success);
    };
}

// Registers both Ctrl+key and Meta+key, so the shortcut fires whichever of the two modifiers Qt
// reports for the platform's command key.
QList<QKeySequence> withCommandKey(Qt::Key key) {
    return {QKeySequence(Qt::CTRL | key), QKeySequence(Qt::META | key)};
}

// Ctrl+Shift+letter on every platform (Meta+Shift too on macOS, where Qt swaps them).
QList<QKeySequence> shifted(Qt::Key key) {
    return {QKeySequence(Qt::CTRL | Qt::SHIFT | key)};
}

// Each brace list fills Command in declaration order: id, titleKey, shortcutText, keys, slot,
// enabled, run and, for the diff rows, inDiff. A row whose run is empty (focus, palette, help,
// error log) leaves the action to the screen. A row with a null slot (the diff dialog's line and
// file commands) is never bound into ShellCommands.
QList<Command> buildTable() {
    using C = ShellCommands;
    const auto idle = idleWithRepository;
    return {
        // The keyboard help lists these in this order.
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
         [](AppController& c, QWidget* parent) { commitOrAmend(c, parent); }},
        {QStringLiteral("palette"),
         QStringLiteral("commandPalette"),
         QStringLiteral("Ctrl + Shift + P"),
         shifted(Qt::Key_P),
         &C::palette,
         always,
         {}},
        {QStringLiteral("help"),
         QStringLiteral("keyboardShortcuts"),
         QStringLiteral("F1"),
         {QKeySequence(Qt::Key_F1)},
         &C::help,
         always,
         {}},

        // A new repository in a folder here, Ctrl+N as "new" everywhere.
        {QStringLiteral("createRepository"), QStringLiteral("createRepository"),
         QStringLiteral("Ctrl / ⌘ + N"), withCommandKey(Qt::Key_N), &C::createRepository,
         [](const AppController& c) { return !c.busy(); },
         [](AppController& c, QWidget* parent) { showInitDialog(c, parent); }},

        // Getting a repository from a server. F4 as the address bar of file managers and
        // browsers, F3 as "find".
        {QStringLiteral("clone"),
         QStringLiteral("cloneRepository"),
         QStringLiteral("F4"),
         {QKeySequence(Qt::Key_F4)},
         &C::clone,
         [](const AppController& c) { return !c.busy(); },
         [](AppController& c, QWidget* parent) { showCloneDialog(c, parent); }},
        {QStringLiteral("projectSearch"),
         QStringLiteral("searchPublicProjects"),
         QStringLiteral("F3"),
         {QKeySequence(Qt::Key_F3)},
         &C::projectSearch,
         [](const AppController& c) { return !c.busy(); },
         [](AppController& c, QWidget* parent) { showProjectSearchDialog(c, parent); }},

        // The working tree and the remote.
        {QStringLiteral("fetch"),
         QStringLiteral("Fetch"),
         QStringLiteral("F5"),
         {QKeySequence(Qt::Key_F5)},
         &C::fetch,
         idle,
         action(QStringLiteral("fetchingUpdates"), &GitService::fetch,
                QStringLiteral("updatesFetched"))},
        {QStringLiteral("pull"), QStringLiteral("Pull"), QStringLiteral("Ctrl + Shift + L"),
         shifted(Qt::Key_L), &C::pull, idle,
         [](AppController& c, QWidget* parent) { showPullDialog(c, parent); }},
        {QStringLiteral("push"), QStringLiteral("Push"), QStringLiteral("Ctrl + Shift + U"),
         shifted(Qt::Key_U), &C::push, idle,
         [](AppController& c, QWidget* parent) { push(c, parent); }},
        {QStringLiteral("stageAll"), QStringLiteral("stageAll"), QStringLiteral("Ctrl + Shift + A"),
         shifted(Qt::Key_A), &C::stageAll, idle,
         action(QStringLiteral("stagingChanges"), &GitService::stageAll,
                QStringLiteral("changesStaged"))},
        {QStringLiteral("unstageAll"), QStringLiteral("unstageAll"),
         QStringLiteral("Ctrl + Shift + K"), shifted(Qt::Key_K), &C::unstageAll, idle,
         action(QStringLiteral("unstagingChanges"), &GitService::unstageAll,
                QStringLiteral("indexCleared"))},
        {QStringLiteral("stash"), QStringLiteral("Stash"), QStringLiteral("Ctrl + Shift + S"),
         shifted(Qt::Key_S), &C::stash, idle,
         [](AppController& c, QWidget* parent) { showStashDialog(c, parent); }},
        {QStringLiteral("amend"), QStringLiteral("amendLastCommit"),
         QStringLiteral("Ctrl + Shift + I"), shifted(Qt::Key_I), &C::amend,
         [](const AppController& c) {
             // Amending needs at least one recent commit. idleWithRepository is evaluated first,
             // so recentCommits is read only when a snapshot exists.
             return idleWithRepository(c) && !c.snapshot()->recentCommits.isEmpty();
         },
         [](AppController& c, QWidget*) { toggleAmend(c); }},
        {QStringLiteral("discardAll"), QStringLiteral("discardAllCommand"),
         QStringLiteral("Ctrl + Shift + Delete"), shifted(Qt::Key_Delete), &C::discardAll,
         [](const AppController& c) {
             // Discarding everything is offered only when there is something to discard and no
             // file is conflicted. The order of the checks again guards the snapshot reads.
             return idleWithRepository(c) && !c.snapshot()->changes.isEmpty() &&
                    !c.snapshot()->hasConflicts();
         },
         [](AppController& c, QWidget* parent) { confirmDiscardAll(c, parent); }},
        {QStringLiteral("undoDiscard"), QStringLiteral("undoDiscardCommand"),
         QStringLiteral("Ctrl / ⌘ + Z"), withCommandKey(Qt::Key_Z), &C::undoDiscard, canUndoDiscard,
         [](AppController& c, QWidget*) { undoDiscard(c); }},

        // In the file diff dialog, on the section with the focus.
        {QStringLiteral("stageLines"),
         QStringLiteral("stageLinesCommand"),
         QStringLiteral("S"),
         {QKeySequence(Qt::Key_S)},
         nullptr,
         idle,
         [](AppController& c, QWidget* parent) { runLineCommand(c, parent, LineAction::Stage); },
         true},
        {QStringLiteral("unstageLines"),
         QStringLiteral("unstageLinesCommand"),
         QStringLiteral("U"),
         {QKeySequence(Qt::Key_U)},
         nullptr,
         idle,
         [](AppController& c, QWidget* parent) { runLineCommand(c, parent, LineAction::Unstage); },
         true},
        {QStringLiteral("discardLines"),
         QStringLiteral("discardLinesCommand"),
         QStringLiteral("Delete"),
         {QKeySequence(Qt::Key_Delete)},
         nullptr,
         idle,
         [](AppController& c, QWidget* parent) { runLineCommand(c, parent, LineAction::Discard); },
         true},
        {QStringLiteral("discardFile"),
         QStringLiteral("discardFileCommand"),
         QStringLiteral("Shift + Delete"),
         {QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
         nullptr,
         idle,
         [](AppController& c, QWidget* parent) { discardDiffFile(c, parent); },
         true},

        // Branches, merge, revert, tags, history.
        {QStringLiteral("newBranch"), QStringLiteral("newBranch"),
         QStringLiteral("Ctrl + Shift + B"), shifted(Qt::Key_B), &C::newBranch, idle,
         [](AppController& c, QWidget* parent) { showBranchDialog(c, parent); }},
        {QStringLiteral("merge"), QStringLiteral("mergeBranch"), QStringLiteral("Ctrl + Shift + M"),
         shifted(Qt::Key_M), &C::merge, idle,
         [](AppController& c, QWidget* parent) { showMergeDialog(c, parent); }},
        {QStringLiteral("completeMerge"), QStringLiteral("Завершить слияние"),
         QStringLiteral("Ctrl + Shift + C"), shifted(Qt::Key_C), &C::completeMerge,
         [](const AppController& c) {
             return idleWithRepository(c) && c.snapshot()->mergeInProgress;
         },
         [](AppController& c, QWidget* parent) {
             // Without a parent, the default locale chooses the progress text and result text.
             const QLocale loc = parent ? parent->locale() : QLocale();
             const std::shared_ptr<GitService> git = c.gitShared();
             c.runAction(
                 setupText(loc, QStringLiteral("Завершаю слияние…"),
                           QStringLiteral("Завершую злиття…"), QStringLiteral("Completing merge…")),
                 [git](const QString& repository) { return git->continueMerge(repository); },
                 setupText(loc, QStringLiteral("Слияние завершено"),
                           QStringLiteral("Злиття завершено"), QStringLiteral("Merge completed")));
         }},
        {QStringLiteral("abortMerge"), QStringLiteral("abortMerge"),
         QStringLiteral("Ctrl + Shift + X"), shifted(Qt::Key_X), &C::abortMerge,
         [](const AppController& c) {
             return idleWithRepository(c) && c.snapshot()->mergeInProgress;
         },
         [](AppController& c, QWidget* parent) { confirmAbortMerge(c, parent); }},
        {QStringLiteral("continueRevert"), QStringLiteral("continueRevert"),
         QStringLiteral("Ctrl + Shift + V"), shifted(Qt::Key_V), &C::continueRevert,
         [](const AppController& c) {
             // Both revert commands are offered only while a revert is in progress. The continue
             // command runs GitService::continueRevert through the action runner with no
             // confirmation, while abort goes through a confirmation dialog.
             return idleWithRepository(c) && c.snapshot()->revertInProgress;
         },
         action(QStringLiteral("operationRunning"), &GitService::continueRevert)},
        {QStringLiteral("abortRevert"), QStringLiteral("abortRevert"),
         QStringLiteral("Ctrl + Shift + J"), shifted(Qt::Key_J), &C::abortRevert,
         [](const AppController& c) {
             return idleWithRepository(c) && c.snapshot()->revertInProgress;
         },
         [](AppController& c, QWidget* parent) { confirmAbortRevert(c, parent); }},
        {QStringLiteral("continueSequence"), QStringLiteral("continueSequenceCommand"),
         QStringLiteral("Ctrl + Shift + R"), shifted(Qt::Key_R), &C::continueSequence,
         canActOnSequence, [](AppController& c, QWidget*) { continueSequence(c); }},
        {QStringLiteral("skipSequence"), QStringLiteral("skipSequenceCommand"),
         QStringLiteral("Ctrl + Shift + O"), shifted(Qt::Key_O), &C::skipSequence, canActOnSequence,
         [](AppController& c, QWidget*) { skipSequence(c); }},
        {QStringLiteral("abortSequence"), QStringLiteral("abortSequenceCommand"),
         QStringLiteral("Ctrl + Shift + W"), shifted(Qt::Key_W), &C::abortSequence,
         canActOnSequence,
         [](AppController& c, QWidget* parent) { confirmAbortSequence(c, parent); }},
        {QStringLiteral("createTag"), QStringLiteral("createTag"),
         QStringLiteral("Ctrl + Shift + T"), shifted(Qt::Key_T), &C::createTag, idle,
         [](AppController& c, QWidget* parent) { showCreateTagDialog(c, parent); }},
        {QStringLiteral("publishTag"), QStringLiteral("pushTag"),
         QStringLiteral("Ctrl + Shift + Y"), shifted(Qt::Key_Y), &C::publishTag, idle,
         [](AppController& c, QWidget* parent) { showPublishTagDialog(c, parent); }},
        {QStringLiteral("history"), QStringLiteral("openHistory"),
         QStringLiteral("Ctrl + Shift + H"), shifted(Qt::Key_H), &C::history, idle,
         [](AppController& c, QWidget* parent) { showHistoryDialog(c, parent); }},
        {QStringLiteral("graph"), QStringLiteral("openBranchGraph"),
         QStringLiteral("Ctrl + Shift + G"), shifted(Qt::Key_G), &C::graph, idle,
         [](AppController& c, QWidget* parent) { showGraphDialog(c, parent); }},
        {QStringLiteral("errorLog"),
         QStringLiteral("errorLog"),
         QStringLiteral("Ctrl + Shift + E"),
         shifted(Qt::Key_E),
         &C::errorLog,
         always,
         {}},
        // Ctrl+, as "preferences" in most desktop programs.
        {QStringLiteral("settings"), QStringLiteral("settings"), QStringLiteral("Ctrl / ⌘ + ,"),
         withCommandKey(Qt::Key_Comma), &C::settings, always,
         [](AppController& c, QWidget* parent) { showSettingsDialog(c, parent); }},
    };
}

} // namespace

// The table is built on the first call and kept for the program's lifetime, so references from
// commands() and pointers from findCommand stay valid.
const QList<Command>& commands() {
    static const QList<Command> table = buildTable();
    return table;
}

// Linear search by id that returns the first matching row, or null when no row has that id.
const Command* findCommand(QStringView id) {
    const QList<Command>& table = commands();
    const auto found = std::find_if(table.cbegin(), table.cend(),
                                    [id](const Command& command) { return command.id == id; });
    return found == table.cend() ? nullptr : &*found;
}

// Three ids bypass localize. errorLog takes the toolbar's title for it, and completeMerge and
// palette get their three-language texts here, since completeMerge's titleKey is source text
// rather than a catalogue key. Every other row's titleKey goes through localize. addKeyHints finds
// a button only when its text equals this title exactly.
QString commandTitle(const Command& command, const QLocale& locale) {
    if (command.id == u"errorLog")
        return toolbarCommandTitle(u"errorLog", locale);
    if (command.id == u"completeMerge")
        return setupText(locale, QStringLiteral("Завершить слияние"),
                         QStringLiteral("Завершити злиття"), QStringLiteral("Complete merge"));
    if (command.id == u"palette")
        return setupText(locale, QStringLiteral("Палитра команд"), QStringLiteral("Палітра команд"),
                         QStringLiteral("Command palette"));
    return localize(command.titleKey, locale);
}

// Maps each listed command's localised title to its shortcut text, then matches buttons by that
// title. If two rows share a title, the later row replaces the earlier one in the hash.
void addKeyHints(QWidget* root, const QLocale& locale) {
    QHash<QString, QString> keysByTitle;
    for (const Command& command : commands()) {
        if (!command.shortcutText.isEmpty())
            keysByTitle.insert(commandTitle(command, locale), command.shortcutText);
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        // A button with no text, such as an icon button, is matched by its tooltip instead.
        const QString title = button->text().isEmpty() ? button->toolTip() : button->text();
        const auto keys = keysByTitle.constFind(title);
        if (keys == keysByTitle.cend())
            continue;
        const QString hint = QStringLiteral(" (") + *keys + u')';
        // This skip makes repeated calls harmless. With title Fetch and hint " (F5)", the first
        // call turns the tooltip Fetch into "Fetch (F5)", and every later call leaves it as it is.
        if (button->toolTip().startsWith(title + hint))
            continue;
        // A tooltip that says more (why the button is disabled) keeps it, after the keys.
        const QString rest =
            button->toolTip().startsWith(title) ? button->toolTip().mid(title.size()) : QString();
        // Example: the tooltip "Fetch: no remote" gives rest ": no remote", so it becomes "Fetch
        // (F5): no remote". A tooltip that does not start with the title is replaced by the title
        // and hint alone.
        button->setToolTip(title + hint + rest);
    }
}

// Busy is checked first, so while an operation runs that reason is given even when no repository
// is open.
QString idleReason(const AppController& controller, const QLocale& locale) {
    if (controller.busy())
        return setupText(locale, QStringLiteral("Выполняется другая операция"),
                         QStringLiteral("Виконується інша операція"),
                         QStringLiteral("Another operation is running"));
    if (!controller.snapshot())
        return setupText(locale, QStringLiteral("Сначала откройте репозиторий"),
                         QStringLiteral("Спочатку відкрийте репозиторій"),
                         QStringLiteral("Open a repository first"));
    return {};
}

QString disabledReason(const Command& command, const AppController& controller,
                       const QLocale& locale) {
    // Only a disabled command gets a reason. The idle reasons take precedence over any
    // command-specific one. After commit, every other disabled command gets the generic
    // not-available text, for example abortMerge when no merge is in progress.
    if (command.enabled(controller))
        return {};
    if (QString reason = idleReason(controller, locale); !reason.isEmpty())
        return reason;
    if (command.id == u"commit")
        return setupText(locale,
                         QStringLiteral("Нечего коммитить: добавьте изменения в индекс и "
                                        "разрешите конфликты"),
                         QStringLiteral("Нічого комітити: додайте зміни до індексу й розв’яжіть "
                                        "конфлікти"),
                         QStringLiteral("Nothing to commit: stage changes and resolve conflicts"));
    return setupText(locale, QStringLiteral("Сейчас недоступно"),
                     QStringLiteral("Зараз недоступно"), QStringLiteral("Not available now"));
}

bool canCommit(const AppController& controller) {
    const auto& snapshot = controller.snapshot();
    // A conflict or a revert in progress blocks even an amend.
    if (!snapshot || controller.busy() || snapshot->hasConflicts() || snapshot->revertInProgress)
        return false;
    // An amend may change the message alone.
    if (amending(controller))
        return !snapshot->mergeInProgress;
    // When not amending, at least one change must be staged. Example: two changes, both unstaged,
    // gives false; stage one of them and it gives true.
    return std::any_of(snapshot->changes.cbegin(), snapshot->changes.cend(),
                       [](const GitChange& change) { return change.staged(); });
}

// Each table row that has both a slot and a run writes a wrapper into that member of the returned
// ShellCommands. Every other field stays empty until set below.
ShellCommands bindCommands(AppController& controller, QWidget* parent) {
    ShellCommands bound;
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    for (const Command& command : commands()) {
        if (!command.slot || !command.run)
            continue;
        // The wrapper copies enabled and run out of the row and checks enabled when called, not
        // when bound. self turns null once the controller is destroyed, and view passes null to
        // run if the parent widget is gone.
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
    bound.discardChange = [c, view](const GitChange& change) { discardChange(*c, view, change); };
    return bound;
}

} // namespace corvant::flows
