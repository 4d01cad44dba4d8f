/*
 * Assembles the command palette's entries. Entries come from the command table first, then, only
 * when the controller has a snapshot, its local branches, changed files, tags, remotes and recent
 * commits, and finally the recent repositories. Each entry carries an id prefixed by its kind, a
 * title in the given locale, an English alias, a detail, a disabled reason and a callback.
 * Callbacks capture copies of the data they need together with the matching ShellCommands
 * function. Those that reach back to the controller hold it through a QPointer and do nothing once
 * it is gone.
 */
#include "shell/flows/PaletteEntries.h"

#include "git/GitService.h"

#include "shell/flows/CommandFlows.h"
#include "shell/flows/CommandTable.h"
#include "shell/state/AppController.h"
#include "shell/state/RecentRepositories.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/Ui.h"

#include <QPointer>
#include <QWidget>

namespace corvant::flows {

namespace {

// Passes the three translations to setupText, which picks one for the locale. It then substitutes
// the argument for the lowest-numbered placeholder, so "Switch to branch %1" with "main" becomes
// "Switch to branch main".
QString picked(const QLocale& locale, const char16_t* russian, const char16_t* ukrainian,
               const char16_t* english, const QString& argument) {
    return setupText(locale, QString::fromUtf16(russian), QString::fromUtf16(ukrainian),
                     QString::fromUtf16(english))
        .arg(argument);
}

} // namespace

QList<PaletteEntry> paletteEntries(AppController& controller, const ShellCommands& commands,
                                   QWidget* parent, const QLocale& locale) {
    QList<PaletteEntry> entries;
    // Aliases are built in English, so every command can also be found by its English name
    // whatever the interface language is.
    const QLocale english(QLocale::English);
    for (const Command& command : flows::commands()) {
        // Commands without a slot have nothing to run, and the palette command itself is left out
        // so the palette never lists itself.
        if (!command.slot || command.id == u"palette")
            continue;
        PaletteEntry entry;
        entry.id = QStringLiteral("command:") + command.id;
        entry.title = commandTitle(command, locale);
        entry.alias = commandTitle(command, english);
        entry.detail = command.shortcutText;
        // Reads the member that the slot points at out of commands. When that member is empty, the
        // entry gets the not-available text instead of disabledReason's.
        entry.run = commands.*command.slot;
        entry.disabledWhy =
            entry.run ? disabledReason(command, controller, locale) : notAvailableYet(locale);
        entries.append(std::move(entry));
    }

    // Computed once and used as the disabled reason for the branch, file and remote entries below;
    // tag and commit entries get an empty reason instead.
    const QString busyReason = idleReason(controller, locale);
    if (const auto& snapshot = controller.snapshot()) {
        for (const GitBranch& branch : snapshot->branches) {
            // Remote-tracking branches and the current branch get no switch or delete entries.
            if (branch.remote || branch.current)
                continue;
            const QString name = branch.name;
            // Each per-item entry exists only when its command is wired. The lambda copies both
            // the function and the name, so it stays valid after this function returns.
            if (commands.checkout) {
                entries.append({QStringLiteral("switch:") + name,
                                picked(locale, u"Переключиться на ветку %1", u"Перейти на гілку %1",
                                       u"Switch to branch %1", name),
                                QStringLiteral("Switch to branch ") + name, QString(), busyReason,
                                [checkout = commands.checkout, name] { checkout(name); }});
            }
            if (commands.deleteBranch) {
                entries.append({QStringLiteral("delete-branch:") + name,
                                picked(locale, u"Удалить ветку %1", u"Видалити гілку %1",
                                       u"Delete branch %1", name),
                                QStringLiteral("Delete branch ") + name, QString(), busyReason,
                                [remove = commands.deleteBranch, name] { remove(name); }});
            }
        }
        for (const GitChange& change : snapshot->changes) {
            // A palette row is one line, whatever the name holds.
            const QString shown = ui::oneLineName(change.path);
            // The id keeps the raw path; only the title uses the one-line form.
            if (commands.openDiff) {
                entries.append({QStringLiteral("diff:") + change.path,
                                picked(locale, u"Diff: %1", u"Diff: %1", u"Diff: %1", shown),
                                QString(), QString(), busyReason,
                                [open = commands.openDiff, change] { open(change); }});
            }
            // Conflicted changes are offered neither staging nor discarding.
            if (commands.toggleStage && !change.conflicted()) {
                // The direction is fixed now from the current state: a staged file gets an
                // "unstage:" entry and any other gets "stage:". The captured bool tells toggle
                // which one to do.
                const bool stage = !change.staged();
                entries.append(
                    {(stage ? QStringLiteral("stage:") : QStringLiteral("unstage:")) + change.path,
                     stage ? picked(locale, u"Добавить в индекс: %1", u"Додати до індексу: %1",
                                    u"Stage %1", shown)
                           : picked(locale, u"Убрать из индекса: %1", u"Прибрати з індексу: %1",
                                    u"Unstage %1", shown),
                     (stage ? QStringLiteral("Stage ") : QStringLiteral("Unstage ")) + shown,
                     QString(), busyReason,
                     [toggle = commands.toggleStage, change, stage] { toggle(change, stage); }});
            }
            if (commands.discardChange && !change.conflicted()) {
                // The title and the alias come from one localisation key in the two locales, each
                // followed by the raw path.
                const QString title = QStringLiteral("discardFileCommand");
                entries.append({QStringLiteral("discard:") + change.path,
                                localize(title, locale) + QStringLiteral(": ") + change.path,
                                localize(title, english) + QStringLiteral(": ") + change.path,
                                QString(), busyReason,
                                [discard = commands.discardChange, change] { discard(change); }});
            }
        }
        // self and view become null if the controller or the parent widget is destroyed before an
        // entry runs. Each callback checks self before use and passes view along as it is.
        QPointer<AppController> self(&controller);
        QPointer<QWidget> view(parent);
        for (const GitTag& tag : snapshot->tags) {
            entries.append(
                {QStringLiteral("tag:") + tag.name,
                 picked(locale, u"Тег %1: коммит", u"Тег %1: коміт", u"Tag %1: commit", tag.name),
                 QStringLiteral("Tag ") + tag.name, tag.hash, QString(), [self, view, tag] {
                     if (!self)
                         return;
                     // A tag opens the details of a commit known only by its hash.
                     GitCommit commit;
                     commit.hash = tag.hash;
                     showCommitDetails(*self, view, commit, 0);
                 }});
        }
        for (const QString& remote : snapshot->remoteNames) {
            entries.append({QStringLiteral("fetch-remote:") + remote,
                            picked(locale, u"Получить изменения из %1", u"Отримати зміни з %1",
                                   u"Fetch from %1", remote),
                            QStringLiteral("Fetch from ") + remote, QString(), busyReason,
                            [self, remote] {
                                if (!self)
                                    return;
                                // The shared service is copied into the worker lambda, which
                                // runAction calls with the repository path.
                                const std::shared_ptr<GitService> git = self->gitShared();
                                self->runAction(
                                    QStringLiteral("fetchingUpdates"),
                                    [git, remote](const QString& repository) {
                                        return git->fetchRemote(repository, remote);
                                    },
                                    QStringLiteral("updatesFetched"));
                            }});
        }
        // The detail shows the first seven characters of the hash; a shorter hash is shown whole.
        for (const GitCommit& commit : snapshot->recentCommits) {
            entries.append(
                {QStringLiteral("commit:") + commit.hash,
                 picked(locale, u"Коммит: %1", u"Коміт: %1", u"Commit: %1", commit.subject),
                 QStringLiteral("Commit ") + commit.subject, commit.hash.left(7), QString(),
                 [self, view, commit] {
                     if (self)
                         showCommitDetails(*self, view, commit, 0);
                 }});
        }
    }
    // Recent repositories are listed with or without a snapshot, and are disabled only while the
    // controller is busy.
    if (commands.openRecent) {
        for (const QString& path : controller.recentRepositories()) {
            entries.append(
                {QStringLiteral("open:") + path,
                 picked(locale, u"Открыть репозиторий %1", u"Відкрити репозиторій %1",
                        u"Open repository %1", RecentRepositories::displayName(path)),
                 QStringLiteral("Open repository ") + RecentRepositories::displayName(path), path,
                 controller.busy() ? busyReason : QString(), // no repository needed
                 [open = commands.openRecent, path] { open(path); }});
        }
    }
    return entries;
}

} // namespace corvant::flows
