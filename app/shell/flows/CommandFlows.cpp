/*
 * Free functions behind the git commands offered in the shell. Each checks the controller's state,
 * opens a dialog that deletes itself on close, and passes its confirmation to a callback. That
 * callback re-checks a QPointer to the controller and hands runAction a lambda over the shared
 * GitService, along with the progress and success texts. runAction supplies the repository path to
 * that lambda. Reverts, diffs and push follow-ups first fetch data with runInBackground and then
 * open their dialogs. A push that fails as non-fast-forward leads to a background check and
 * possibly to the forced-push question.
 */
#include "shell/flows/CommandFlows.h"

#include "git/GitService.h"
#include "git/GraphWalk.h"
#include "git/HistoryWalk.h"
#include "shell/flows/CreateTagDialog.h"
#include "shell/flows/EditFlows.h"
#include "shell/flows/MergeDialog.h"
#include "shell/flows/NewBranchDialog.h"
#include "shell/flows/PublishTagDialog.h"
#include "shell/flows/RevertDialog.h"
#include "shell/state/AppController.h"
#include "ui/async/Async.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ConfirmFeatureAction.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/diff/FileDiffDialog.h"
#include "views/graph/BranchGraphDialog.h"
#include "views/graph/BranchGraphView.h"
#include "views/history/CommitDetailsDialog.h"
#include "views/history/CommitHistoryDialog.h"
#include "views/stash/StashDialog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace corvant::flows {

namespace {

bool idleWithRepository(const AppController& controller) {
    // Flows that use this return null silently; showBranchDialog instead reports each reason in
    // the status line.
    return controller.snapshot().has_value() && !controller.busy();
}

// A question with a cancel button and a confirm button that has the initial focus; `done` runs
// only when the confirm button was pressed.
KeyboardDialog* ask(QWidget* parent, const QString& objectName, const QString& title,
                    const QString& message, const QString& cancelLabel, const QString& confirmLabel,
                    ButtonStyle confirmStyle, std::function<void()> done) {
    auto* dialog = new KeyboardDialog(title, parent);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new LocalizedText(message);
    text->setObjectName(QStringLiteral("confirm-message"));
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    dialog->setContent(text);
    dialog->addButton(cancelLabel, ButtonStyle::Text, [dialog] { dialog->reject(); });
    dialog->addButton(
        confirmLabel, confirmStyle,
        [dialog, done = std::move(done)] {
            dialog->accept();
            done();
        },
        true, QStringLiteral("confirm-button"));
    dialog->open();
    return dialog;
}

// Closes the dialog that `view` lies in, if it lies in one other than the main window.
void closeAskingDialog(QWidget* view) {
    if (!view)
        return;
    // A widget placed directly in the main window gets the main window back from window(). That is
    // not a QDialog, so the cast yields null and nothing is closed.
    if (auto* dialog = qobject_cast<QDialog*>(view->window()))
        dialog->reject();
}

QString shortHash(const QString& hash) {
    // Hashes shorter than seven characters come back whole, and an empty hash stays empty.
    return hash.left(7);
}

// Asks whether to replace the remote history with the rewritten local branch, naming the
// commits that would leave the remote. Keeping it as it is has the initial focus.
void askForcedPush(AppController& controller, QWidget* parent,
                   const std::shared_ptr<GitService>& git, const GitForcePushCheck& check) {
    QString branch = controller.snapshot() ? controller.snapshot()->branch : QString();
    // With no snapshot or an empty branch name, a literal placeholder word is put in the message
    // instead.
    if (branch.isEmpty())
        branch = QStringLiteral("текущая");
    QStringList dropped;
    for (const GitCommit& commit : check.dropped)
        dropped << shortHash(commit.hash) + QStringLiteral("  ") + commit.subject;
    // Only the commits in check.dropped are listed, and the rest are counted on one extra line.
    // For example, a droppedCount of 12 with 10 listed adds "… (+2)".
    if (check.droppedCount > check.dropped.size())
        dropped << QStringLiteral("… (+%1)").arg(check.droppedCount - check.dropped.size());

    auto* dialog = new KeyboardDialog(QStringLiteral("theRemoteBranchHasNewerCommits"), parent);
    dialog->setObjectName(QStringLiteral("force-push-dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new LocalizedText(
        QStringLiteral("Локальная ветка «") + branch +
        QStringLiteral("» переписана (например, откатом), а в удалённой ветке остались коммиты, "
                       "которых нет локально. Принудительная отправка удалит с remote эти "
                       "коммиты:\n\n") +
        dropped.join(u'\n') +
        QStringLiteral("\n\nОперация использует --force-with-lease и --force-if-includes и будет "
                       "отклонена, если remote изменился после последнего получения данных. "
                       "Заменить историю remote?"));
    text->setObjectName(QStringLiteral("confirm-message"));
    text->setWordWrap(true);
    text->setMinimumWidth(420);
    dialog->setContent(text);
    dialog->addButton(
        QStringLiteral("keepAsIs"), ButtonStyle::Text, [dialog] { dialog->reject(); }, true);
    QPointer<AppController> self(&controller);
    // The last argument, false, keeps the initial focus on keepAsIs, so a stray Enter does not
    // rewrite the remote.
    dialog->addButton(
        QStringLiteral("replaceRemoteHistory"), ButtonStyle::Tonal,
        [dialog, self, git] {
            dialog->accept();
            // The dialog is accepted first, so it closes even when the controller is already gone.
            if (!self)
                return;
            self->runAction(
                QStringLiteral("safelyUpdatingTheRemoteBranch"),
                [git](const QString& repository) { return git->forcePushWithLease(repository); },
                QStringLiteral("rollbackPushedToTheRemoteBranch"));
        },
        false, QStringLiteral("confirm-button"));
    dialog->open();
}

} // namespace

KeyboardDialog* showMergeDialog(AppController& controller, QWidget* parent) {
    if (!idleWithRepository(controller))
        return nullptr;
    const RepositorySnapshot& snapshot = *controller.snapshot();
    QStringList candidates;
    // Only local branches other than the checked-out one are offered; remote branches go to the
    // dialog as a separate list.
    for (const GitBranch& branch : snapshot.branches) {
        if (!branch.remote && !branch.current)
            candidates << branch.name;
    }
    // The status is shown as an error only when neither a local nor a remote branch could be
    // merged.
    if (candidates.isEmpty() && snapshot.remoteBranches.isEmpty()) {
        controller.showStatus(QStringLiteral("thereIsNoOtherLocalBranchToMerge"), true);
        return nullptr;
    }
    auto* dialog = new MergeDialog(candidates, snapshot.remoteBranches, snapshot.branch,
                                   snapshot.clean, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The current branch is copied now, so the success text names the branch as it was when the
    // dialog opened.
    const QString current = snapshot.branch;
    QPointer<AppController> self(&controller);
    dialog->onMerge = [self, current](const QString& branch) {
        // The branch name is checked again at merge time, and a true result from
        // refuseNonUtf8Branch stops the merge.
        if (!self || self->refuseNonUtf8Branch(branch))
            return;
        const std::shared_ptr<GitService> git = self->gitShared();
        self->runAction(
            QStringLiteral("Сливаю ветку ") + branch + QStringLiteral("…"),
            [git, branch](const QString& repository) { return git->merge(repository, branch); },
            QStringLiteral("Ветка ") + branch + QStringLiteral(" слита в ") + current);
    };
    dialog->open();
    return dialog;
}

KeyboardDialog* showBranchDialog(AppController& controller, QWidget* parent) {
    if (controller.busy()) {
        // The false flag marks these reasons as non-error status messages, unlike the error shown
        // when merging has no candidates.
        controller.showStatus(QStringLiteral("waitForTheCurrentOperationToFinish"), false);
        return nullptr;
    }
    if (!controller.snapshot()) {
        controller.showStatus(QStringLiteral("openAGitRepositoryFirst"), false);
        return nullptr;
    }
    auto* dialog = new NewBranchDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppController> self(&controller);
    dialog->onCreate = [self](const QString& name) {
        if (!self)
            return;
        const std::shared_ptr<GitService> git = self->gitShared();
        self->runAction(
            QStringLiteral("creatingBranch"),
            [git, name](const QString& repository) { return git->createBranch(repository, name); },
            QStringLiteral("branchCreated"));
    };
    dialog->open();
    return dialog;
}

KeyboardDialog* confirmDeleteBranch(AppController& controller, QWidget* parent,
                                    const QString& branch) {
    // Checked before anything is asked, so an unusable name never gets a dialog. This function
    // checks neither busy nor snapshot.
    if (controller.refuseNonUtf8Branch(branch))
        return nullptr;
    QPointer<AppController> self(&controller);
    return ask(parent, QStringLiteral("delete-branch-dialog"), QStringLiteral("deleteBranch"),
               QStringLiteral("Локальная ветка «") + branch +
                   QStringLiteral("» будет удалена. Git не удалит её, если в ней есть неслитые "
                                  "коммиты."),
               QStringLiteral("cancel"), QStringLiteral("delete"), ButtonStyle::Tonal,
               [self, branch] {
                   if (self)
                       self->deleteBranchRecorded(branch);
               });
}

KeyboardDialog* showCreateTagDialog(AppController& controller, QWidget* parent) {
    if (!idleWithRepository(controller))
        return nullptr;
    // The dialog gets the name of the current branch, which is read from the snapshot after
    // idleWithRepository has confirmed one exists.
    auto* dialog = new CreateTagDialog(controller.snapshot()->branch, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppController> self(&controller);
    dialog->onCreate = [self](const QString& name, const QString& message) {
        if (!self)
            return;
        const std::shared_ptr<GitService> git = self->gitShared();
        self->runAction(
            QStringLiteral("Создаю тег ") + name + QStringLiteral("…"),
            [git, name, message](const QString& repository) {
                return git->createTag(repository, name, message);
            },
            QStringLiteral("Тег ") + name + QStringLiteral(" создан"));
    };
    dialog->open();
    return dialog;
}

KeyboardDialog* showPublishTagDialog(AppController& controller, QWidget* parent) {
    if (!idleWithRepository(controller))
        return nullptr;
    const RepositorySnapshot& snapshot = *controller.snapshot();
    if (snapshot.tags.isEmpty()) {
        // An empty tag list while tags are still loading is reported as a non-error status; a
        // finished, empty list is reported as an error.
        controller.showStatus(snapshot.tagsPending ? QStringLiteral("theTagListIsStillLoading")
                                                   : QStringLiteral("createAVersionTagFirst"),
                              !snapshot.tagsPending);
        return nullptr;
    }
    // Pushing a tag needs at least one remote to offer as a target.
    if (snapshot.remoteNames.isEmpty()) {
        controller.showStatus(QStringLiteral("noRemoteIsConfiguredForPushingTags"), true);
        return nullptr;
    }
    QStringList tags;
    for (const GitTag& tag : snapshot.tags)
        tags << tag.name;
    auto* dialog = new PublishTagDialog(tags, snapshot.remoteNames, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppController> self(&controller);
    dialog->onPush = [self](const QString& tag, const QString& remote) {
        if (!self)
            return;
        const std::shared_ptr<GitService> git = self->gitShared();
        self->runAction(
            QStringLiteral("Отправляю тег ") + tag + QStringLiteral("…"),
            [git, tag, remote](const QString& repository) {
                return git->pushTag(repository, remote, tag);
            },
            QStringLiteral("Тег ") + tag + QStringLiteral(" отправлен в ") + remote);
    };
    dialog->open();
    return dialog;
}

KeyboardDialog* confirmAbortMerge(AppController& controller, QWidget* parent) {
    if (!idleWithRepository(controller))
        return nullptr;
    QPointer<AppController> self(&controller);
    return ask(parent, QStringLiteral("abort-merge-dialog"), QStringLiteral("abortTheCurrentMerge"),
               QStringLiteral("gitWillAbortTheUnfinishedMergeSaveAny"), QStringLiteral("keepAsIs"),
               QStringLiteral("abortMerge"), ButtonStyle::Text, [self] {
                   if (!self)
                       return;
                   const std::shared_ptr<GitService> git = self->gitShared();
                   self->runAction(
                       QStringLiteral("abortingMerge"),
                       [git](const QString& repository) { return git->abortMerge(repository); },
                       QStringLiteral("mergeAborted"));
               });
}

KeyboardDialog* confirmAbortRevert(AppController& controller, QWidget* parent) {
    // Only busy is checked here. runAction gets no success text, unlike most flows in this file.
    if (controller.busy())
        return nullptr;
    QPointer<AppController> self(&controller);
    return confirmFeatureAction(
        parent, QStringLiteral("abortRevert"), QStringLiteral("abortRevertWarning"),
        QStringLiteral("abortRevert"), [self](bool confirmed) {
            // confirmFeatureAction reports both answers, so a false value has to be filtered out
            // here.
            if (!confirmed || !self)
                return;
            const std::shared_ptr<GitService> git = self->gitShared();
            self->runAction(QStringLiteral("operationRunning"), [git](const QString& repository) {
                return git->abortRevert(repository);
            });
        });
}

KeyboardDialog* confirmRollback(AppController& controller, QWidget* parent,
                                const GitCommit& commit) {
    // An empty branch name is used when there is no snapshot; no busy check is made before asking.
    const QString branch = controller.snapshot() ? controller.snapshot()->branch : QString();
    const QString hash = commit.hash;
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    return ask(parent, QStringLiteral("rollback-dialog"), QStringLiteral("resetTheCurrentBranch"),
               QStringLiteral("Ветка «") + branch +
                   QStringLiteral("» будет перемещена к коммиту ") + shortHash(hash) +
                   QStringLiteral(" — ") + commit.subject +
                   QStringLiteral(".\n\nВсе более новые коммиты исчезнут из истории этой "
                                  "локальной ветки. Удалённая ветка не изменится. Продолжить?"),
               QStringLiteral("cancel"), QStringLiteral("resetBranch"), ButtonStyle::Tonal,
               [self, view, hash] {
                   // The dialog that asked for the reset, such as the history list, is closed
                   // before the reset starts. A null view from a destroyed parent makes this a
                   // no-op.
                   closeAskingDialog(view);
                   if (!self)
                       return;
                   const std::shared_ptr<GitService> git = self->gitShared();
                   self->runAction(
                       QStringLiteral("Откатываю ветку к ") + shortHash(hash) + QStringLiteral("…"),
                       [git, hash](const QString& repository) {
                           return git->rollbackToCommit(repository, hash);
                       },
                       QStringLiteral("currentBranchMovedToTheSelectedCommit"));
               });
}

void confirmRevert(AppController& controller, QWidget* parent, const GitCommit& commit,
                   std::function<void(const QString& hash, int parentIndex)> showChanges) {
    if (controller.busy() || !controller.snapshot())
        return;
    const QString repository = controller.snapshot()->path;
    const std::shared_ptr<GitService> git = controller.gitShared();
    const QString hash = commit.hash;
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    // The commit's details are loaded in the background before the revert dialog opens. The dialog
    // is built from those details, not from the commit passed in.
    runInBackground<GitCommitDetails>(
        &controller, [git, repository, hash] { return git->commitDetails(repository, hash); },
        [self, view, showChanges](Outcome<GitCommitDetails> details) {
            // The dialog is parented to the view, so nothing opens if the view closed while the
            // details loaded.
            if (!self || !view)
                return;
            if (!details.ok()) {
                QString message = details.error;
                // Drops an 11-character "Exception: " prefix, so "Exception: bad object" is shown
                // as "bad object".
                if (message.startsWith(QStringLiteral("Exception: ")))
                    message.remove(0, 11);
                self->showStatus(message, true);
                return;
            }
            // From here on, the hash from the details is used rather than the one passed in.
            const QString fullHash = details.value->commit.hash;
            std::function<void(int)> changes;
            // Without showChanges, the dialog gets an empty function.
            if (showChanges)
                changes = [showChanges, fullHash](int index) { showChanges(fullHash, index); };
            auto* dialog = new RevertDialog(*details.value, changes, view);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // The optional mainline is passed through unchanged to revertCommit.
            dialog->onRevert = [self, view, fullHash](std::optional<int> mainline) {
                closeAskingDialog(view);
                if (!self)
                    return;
                const std::shared_ptr<GitService> git = self->gitShared();
                self->runAction(QStringLiteral("operationRunning"),
                                [git, fullHash, mainline](const QString& repository) {
                                    return git->revertCommit(repository, fullHash, mainline);
                                });
            };
            dialog->open();
        });
}

CommitDetailsDialog* showCommitDetails(AppController& controller, QWidget* parent,
                                       const GitCommit& commit, int parentIndex) {
    if (!controller.snapshot())
        return nullptr;
    // The dialog is opened with no busy check and without WA_DeleteOnClose being set here.
    auto* dialog = new CommitDetailsDialog(controller.gitShared(), controller.snapshot()->path,
                                           commit, parentIndex, std::nullopt, {}, parent);
    dialog->open();
    return dialog;
}

CommitHistoryDialog* showHistoryDialog(AppController& controller, QWidget* parent) {
    if (!controller.snapshot())
        return nullptr;
    const RepositorySnapshot& snapshot = *controller.snapshot();
    const QString repository = snapshot.path;
    const std::shared_ptr<GitService> git = controller.gitShared();
    // Rewriting commands are offered only with a clean working tree and no merge or revert in
    // progress.
    const bool canRewrite =
        snapshot.clean && !snapshot.mergeInProgress && !snapshot.revertInProgress;
    QPointer<AppController> self(&controller);
    // One walk for all pages: the next page goes on from the last instead of counting from
    // the top again.
    auto walk = std::make_shared<HistoryWalk>(git, repository);
    // Every page request goes to the same shared walk, which the loader keeps alive for as long as
    // the dialog holds it.
    auto loader = [walk](qint64 offset, qint64 count) { return walk->page(offset, count); };
    auto viewChanges = [self](const GitCommit& commit, QWidget* asking) {
        if (self)
            showCommitDetails(*self, asking, commit, 0);
    };
    auto revert = [self](const GitCommit& commit, QWidget* asking) {
        if (!self)
            return;
        QPointer<QWidget> view(asking);
        confirmRevert(*self, asking, commit, [self, view](const QString& hash, int index) {
            if (!self)
                return;
            // Above the revert confirmation that asked for it.
            QWidget* over = QApplication::activeModalWidget();
            GitCommit shown;
            // The details dialog is given a commit with only its hash filled; the index picks the
            // parent to compare against.
            shown.hash = hash;
            showCommitDetails(*self, over ? over : view.data(), shown, index);
        });
    };
    auto reset = [self](const GitCommit& commit, QWidget* asking) {
        if (self)
            confirmRollback(*self, asking, commit);
    };
    auto* dialog = new CommitHistoryDialog(loader, canRewrite, viewChanges, revert, reset, parent);
    dialog->open();
    return dialog;
}

BranchGraphDialog* showGraphDialog(AppController& controller, QWidget* parent) {
    if (!controller.snapshot())
        return nullptr;
    const QString repository = controller.snapshot()->path;
    // The dialog starts from the snapshot and the controller's record of deleted branches. Later
    // rows come from the walk set as its row source.
    auto* dialog =
        new BranchGraphDialog(*controller.snapshot(), controller.deletedBranches(), parent);
    // The rows after the snapshot's come from one walk like the snapshot's own.
    auto walk = std::make_shared<GraphWalk>(controller.gitShared(), repository,
                                            controller.graphRevisionsForPath(repository));
    dialog->view()->setRowSource(
        [walk](qint64 offset, qint64 count) { return walk->page(offset, count); });
    dialog->open();
    return dialog;
}

StashDialog* showStashDialog(AppController& controller, QWidget* parent) {
    if (!controller.snapshot() || controller.busy())
        return nullptr;
    QPointer<AppController> self(&controller);
    auto runner = [self](StashDialog::Operation operation, std::function<void(bool)> done) {
        // The runner returns false when the controller is gone, and otherwise whatever runAction
        // returns.
        return self && self->runAction(QStringLiteral("operationRunning"), std::move(operation),
                                       QStringLiteral("done"), std::move(done));
    };
    auto* dialog =
        new StashDialog(controller.gitShared(), controller.snapshot()->path, runner, {}, parent);
    dialog->open();
    return dialog;
}

void checkout(AppController& controller, const QString& branch) {
    // Only the branch name is checked here; the busy state is left to runAction.
    if (controller.refuseNonUtf8Branch(branch))
        return;
    const std::shared_ptr<GitService> git = controller.gitShared();
    controller.runAction(
        QStringLiteral("switchingBranch"),
        [git, branch](const QString& repository) { return git->checkout(repository, branch); },
        QStringLiteral("branchSwitched"));
}

void openDiff(AppController& controller, QWidget* parent, const GitChange& change) {
    // A conflicted file gets no diff. It is passed to toggleFileStage with true instead, before
    // any busy or snapshot check.
    if (change.conflicted()) {
        controller.toggleFileStage(change, true);
        return;
    }
    if (!controller.snapshot() || controller.busy() || !parent)
        return;
    // A refusal for a file that cannot be handled is shown as an error status, and no diff is
    // loaded.
    if (const auto refusal = GitService::nonUtf8Refusal(change)) {
        controller.showStatus(refusal->message(), true);
        return;
    }
    const std::shared_ptr<GitService> git = controller.gitShared();
    const QString repository = controller.snapshot()->path;
    QPointer<AppController> self(&controller);
    runInBackground<GitFileDiff>(
        parent, [git, repository, change] { return git->diffFile(repository, change); },
        [self, parent, change](Outcome<GitFileDiff> diff) {
            if (!self)
                return;
            if (!diff.ok()) {
                // A failed diff puts a fixed prefix in front of the error text in the status line.
                self->showStatus(QStringLiteral("Не удалось открыть diff: ") + diff.error, true);
                return;
            }
            showFileDiff(*self, parent, change, *diff.value);
        });
}

void push(AppController& controller, QWidget* parent) {
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    const std::shared_ptr<GitService> git = controller.gitShared();
    // The completion callback ignores its bool and reads the result from the controller's status
    // instead.
    controller.runAction(
        QStringLiteral("pushingChanges"),
        [git](const QString& repository) { return git->push(repository); },
        QStringLiteral("changesPushed"),
        [self, view, git](bool) {
            // Nothing more happens unless the push left an error status that reads as a
            // non-fast-forward rejection and both the controller and the view still exist.
            if (!self || !view || !self->snapshot() || !self->statusIsError() ||
                !isNonFastForwardError(self->statusMessage()))
                return;
            // A forced push is offered only to publish a branch rewritten here; when the remote
            // has work the branch never had, it would be lost.
            const QString repository = self->snapshot()->path;
            runInBackground<GitForcePushCheck>(
                view.data(), [git, repository] { return git->checkForcePush(repository); },
                [self, view, git](Outcome<GitForcePushCheck> check) {
                    // A failed check ends the flow silently; the push error stays in the status
                    // line.
                    if (!self || !view || !check.ok())
                        return;
                    if (!check.value->rewritten) {
                        // If the local branch was not rewritten, the remote has commits the branch
                        // never had, so the user is told to pull first.
                        self->showStatus(QStringLiteral("pullBeforePushing"), true);
                        return;
                    }
                    askForcedPush(*self, view, git, *check.value);
                });
        });
}

bool isNonFastForwardError(const QString& text) {
    // The text is lowercased so the checks ignore case. For example, "! [rejected] main -> main
    // (non-fast-forward)" matches the first phrase, and "Rejected: not a fast-forward" matches the
    // rejected-plus-fast-forward pair.
    const QString lower = text.toLower();
    auto has = [&lower](const char16_t* part) { return lower.contains(QStringView(part)); };
    return has(u"non-fast-forward") || has(u"non fast-forward") ||
           (has(u"rejected") && has(u"fast-forward")) ||
           (has(u"не удалось отправить") && has(u"быстрее"));
}

} // namespace corvant::flows
